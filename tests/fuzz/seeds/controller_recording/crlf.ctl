2
0 1 on
  0.25	14 off  
