#include "app/DataFileReader.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <system_error>

#include "platform/threads.h"

namespace {

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// "%d" on a run of digits and signs: an optional sign, then digits up to the first other
// character. Nothing converts: 0. Out of range: the nearest int.
int ConvertInt(const char* text) {
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (!IsDigit(*p)) return 0;
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; IsDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);
}

// "%f" on a run of digits, signs and points: an optional sign, digits with at most one point,
// at least one digit. Nothing converts: 0. Too large: the largest float of that sign.
float ConvertFloat(const char* text) {
    const char* p = text;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    const char* start = p;
    bool digits = false, point = false, nonZeroWhole = false;
    for (;; ++p) {
        if (IsDigit(*p)) {
            digits = true;
            if (!point && *p != '0') nonZeroWhole = true;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0f;
    float value = 0.0f;
    std::from_chars_result r = std::from_chars(start, p, value, std::chars_format::fixed);
    if (r.ec == std::errc::result_out_of_range) {
        value = nonZeroWhole ? FLT_MAX : 0.0f;
    } else if (r.ec != std::errc()) {
        value = 0.0f;
    }
    return negative ? -value : value;
}

}  // namespace

DataFileReader::DataFileReader(const char* name) : name_(name ? name : "") {
    if (!file_.Open(name_.c_str(), "r", plat::kMaxTextFileBytes)) {
        std::string why = "cannot open the data file \"" + name_ + "\"";
        plat::StopThisThread(why.c_str());
    }
}

DataFileReader::~DataFileReader() { file_.Close(); }

std::string DataFileReader::GetToken() {
    for (;;) {
        int c = file_.Getc();
        if (c < 0) {
            eof_ = 1;
            return "End of File";
        }
        if (c == '@') break;
        if (c == '*' || c == '/') {
            // Drop the rest of the line in one bounded read; a longer line's remainder is
            // scanned on as ordinary text.
            if (!file_.Gets(word_ + 1, kCommentRead + 1)) {
                eof_ = 1;
                return "End of File";
            }
        }
    }
    int n = 0;
    while (n < kWordSize) {
        int c = file_.Getc();
        if (c < 0 || IsBlank(c)) break;
        word_[n++] = static_cast<char>(c);
    }
    return std::string(word_, static_cast<size_t>(n));
}

bool DataFileReader::SkipBlanks() {
    for (;;) {
        int c = file_.Getc();
        if (c < 0) return false;
        if (!IsBlank(c)) {
            file_.Ungetc(c);
            return true;
        }
    }
}

template <typename IsPart> int DataFileReader::CollectRun(IsPart isPart) {
    int n = 0;
    for (;;) {
        int c = file_.Getc();
        if (c < 0) break;
        if (!isPart(c)) {
            file_.Ungetc(c);
            break;
        }
        if (n < kWordSize) word_[n++] = static_cast<char>(c);
    }
    word_[n] = '\0';
    return n;
}

int DataFileReader::GetNumber() {
    if (!SkipBlanks()) return 0;
    if (CollectRun([](int c) { return IsDigit(c) || c == '+' || c == '-'; }) == 0) return 0;
    return ConvertInt(word_);
}

float DataFileReader::GetFloat() {
    if (!SkipBlanks()) return 0.0f;
    if (CollectRun([](int c) { return IsDigit(c) || c == '+' || c == '-' || c == '.'; }) == 0) return 0.0f;
    return ConvertFloat(word_);
}

std::string DataFileReader::GetString() {
    const int n = CollectRun([](int c) { return !IsBlank(c); });
    SkipBlanks();
    return std::string(word_, static_cast<size_t>(n));
}
