// The OFX reader's time against its input's size and shape: statements of
// 10,000 and 40,000 transactions (linear time reads the larger one in about
// four times as long), one name of 60 MiB, and nesting 16,000 elements deep
// (refused at the depth bound, at once). Median of several runs; exits 1 when
// a result differs from what the file holds. Prints `name: value` lines.

#include "exchange/bank.h"
#include "model/problem.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

using namespace quillbox;

namespace {

const std::string head =
    "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
    "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n<OFX>"
    "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STMTRS><CURDEF>USD<BANKTRANLIST><DTSTART>20250101"
    "<DTEND>20251231\r\n";
const std::string tail = "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";

std::string statement(int count) {
    std::string out = head;
    char line[320];
    for (int i = 0; i < count; ++i) {
        std::snprintf(line, sizeof line,
                      "<STMTTRN>\r\n<TRNTYPE>DEBIT\r\n<DTPOSTED>2025%02d%02d120000[-5:EST]\r\n"
                      "<TRNAMT>-%d.%02d\r\n<FITID>%d\r\n<NAME>Merchant %d\r\n"
                      "<MEMO>Card purchase %d\r\n</STMTTRN>\r\n",
                      i % 12 + 1, i % 28 + 1, i % 900 + 1, i % 100, i, i % 500, i);
        out += line;
    }
    return out + tail;
}

double medianMs(const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    bool right = true;
    for (const int count : {10'000, 40'000}) {
        const std::string file = statement(count);
        const double ms = medianMs([&] {
            right = right && bank::readOfx(file).size() == static_cast<std::size_t>(count);
        });
        std::cout << "ofx-read-" << count / 1000 << "k-ms: " << ms << "\n";
    }

    const std::string longName = head + "<STMTTRN><DTPOSTED>20250103<TRNAMT>-1.00<NAME>" +
                                 std::string(60 << 20, 'x') + "</STMTTRN>" + tail;
    std::cout << "ofx-read-60mib-name-ms: " << medianMs([&] {
        const auto got = bank::readOfx(longName);
        right = right && got.size() == 1 && got[0].shortened;
    }) << "\n";

    std::string deep = head.substr(0, head.find("<OFX>") + 5);
    for (int i = 0; i < 16'000; ++i) {
        deep += "<STMTRS>";
    }
    std::cout << "ofx-refuse-16000-deep-ms: " << medianMs([&] {
        try {
            bank::readOfx(deep);
            right = false;
        } catch (const Problem& problem) {
            right = right && problem.message() == bank::tooDeep;
        }
    }) << "\n";
    return right ? 0 : 1;
}
