/*
 * Generates the text of a bank statement in memory: a fixed header, one block per transaction,
 * then a fixed closing part. Everything varies with the index alone, so a given count yields the
 * same text each time, and a count of 0 yields a statement without transactions.
 */
#pragma once

// An OFX statement of the benchmarks: `count` transactions through 2025, one
// in seven a deposit, the others card payments.

#include <cstdio>
#include <string>

namespace quillbox::bench {

inline std::string statement(int count) {
    std::string out =
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\n"
        "CHARSET:1252\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
        "<OFX><SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>20251231"
        "<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1><BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0"
        "<SEVERITY>INFO</STATUS><STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>121000248<ACCTID>1234"
        "<ACCTTYPE>CHECKING</BANKACCTFROM><BANKTRANLIST><DTSTART>20250101<DTEND>20251231\r\n";
    char line[320];
    for (int i = 0; i < count; ++i) {
        const bool credit = i % 7 == 0;
        // Index 8 gives a debit of -9.08 on September 9 from Merchant 8; index 7 is a credit, 8.07
        // without a sign. Dates do not ascend, as index 12 is back in January. A block takes fewer
        // than 200 bytes, so the buffer does not cut it short.
        std::snprintf(line, sizeof line,
                      "<STMTTRN>\r\n<TRNTYPE>%s\r\n<DTPOSTED>2025%02d%02d120000[-5:EST]\r\n"
                      "<TRNAMT>%s%d.%02d\r\n<FITID>%d\r\n<NAME>Merchant %d\r\n"
                      "<MEMO>Card purchase %d\r\n</STMTTRN>\r\n",
                      credit ? "CREDIT" : "DEBIT", i % 12 + 1, i % 28 + 1, credit ? "" : "-",
                      i % 900 + 1, i % 100, i, i % 500, i);
        out += line;
    }
    out += "</BANKTRANLIST><LEDGERBAL><BALAMT>1000.00<DTASOF>20251231</LEDGERBAL></STMTRS>"
           "</STMTTRNRS></BANKMSGSRSV1></OFX>\r\n";
    return out;
}

} // namespace quillbox::bench
