5
0.5 6 on
1.0 6 off
1.5 0x3 ON
2.0 014 on
2.5 3 off
