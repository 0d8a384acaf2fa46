/*
 * Writes small plan files and checks what Starter::init makes of them: a version and a location,
 * or an exception with an exact message. The first test walks the limits of size, version,
 * structure and location in pairs of just accepted and just refused values where there is a
 * boundary. The second covers paths that cannot be read as a regular file, which must fail with
 * the platform's error instead of a complaint about the plan.
 */
#include "exchange/starter.h"

#include "exchange/support.h"
#include "model/problem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace quillbox::starter_test {
namespace {

using namespace test;

// Inserts both values as they are, without escaping. A caller that wants a tab writes "\\t", which
// lands in the file as a JSON escape and becomes a tab when decoded; a raw tab would make the JSON
// itself invalid.
std::string plan(const std::string& structure, const std::string& location) {
    return "{\"version\":1,\"structure\":\"" + structure + "\",\"location\":\"" + location + "\"}";
}

std::string repeat(const std::string& part, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += part;
    return out;
}

// JSON allows spaces after the value, so padding changes the size and nothing else. `size` must
// not be below the length of `json`, or resize would cut the plan.
std::string padded(std::string json, std::size_t size) {
    json.resize(size, ' ');
    return json;
}

TEST(Starter, ReadsOnlySmallPlansOfTheKnownForm) {
    const std::string unsupported = "The plan format is unsupported.";
    struct Case {
        const char* name;
        std::string content;
        std::string error; // empty when the plan is read
        std::string location;
    };
    // The largest plan read has 8191 bytes. Garbage of 8192 bytes gets the size message and not a
    // JSON error, so size is checked before parsing. Length is counted in visible characters: "e"
    // with U+0301 is two code points and three bytes, so 200 of them make 600 bytes and still fit.
    const Case cases[] = {
        {"8191 bytes", padded(plan("Partnership", "Austin, TX"), 8191), "", "Austin, TX"},
        {"8192 bytes", padded(plan("Partnership", "Austin, TX"), 8192),
         "Choose a small Quillbox plan.", ""},
        {"8192 bytes of garbage", std::string(8192, '{'), "Choose a small Quillbox plan.", ""},
        {"version 2", R"({"version":2,"structure":"Partnership","location":""})", unsupported, ""},
        {"lower-case structure", plan("partnership", ""), unsupported, ""},
        {"structure outside the table", plan("LLC", ""), unsupported, ""},
        {"missing location", R"({"version":1,"structure":"Partnership"})",
         "“plan.quillboxplan” has no “location”.", ""},
        {"empty location", plan("Other", ""), "", ""},
        {"200 characters", plan("Corporation", std::string(200, 'x')), "", std::string(200, 'x')},
        {"201 characters", plan("Corporation", std::string(201, 'x')), unsupported, ""},
        {"200 letters with combining marks", plan("Corporation", repeat("e\u0301", 200)), "",
         repeat("e\u0301", 200)},
        {"tab", plan("Other", "Austin\\tTX"), unsupported, ""},
        {"line break", plan("Other", "Austin\\nTX"), unsupported, ""},
        {"zero-width space", plan("Other", "Austin\u200bTX"), unsupported, ""},
        {"extra key", R"({"name":"Acme","version":1,"structure":"Series LLC","location":"Reno"})",
         "", "Reno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scratch scratch;
        spit(scratch / "plan.quillboxplan", c.content);
        if (c.error.empty()) {
            Starter starter = Starter::init(scratch / "plan.quillboxplan");
            EXPECT_EQ(starter.version, 1);
            EXPECT_EQ(starter.location, c.location);
        } else {
            EXPECT_THAT([&] { Starter::init(scratch / "plan.quillboxplan"); },
                        ::testing::ThrowsMessage<std::exception>(::testing::StrEq(c.error)));
        }
    }
}

TEST(Starter, MissingOrNonFileIsThePlatformError) {
    Scratch scratch;
    std::filesystem::create_directory(scratch / "folder.quillboxplan");
    // Opening a FIFO for reading normally waits for a writer, so init has to recognise it without
    // such an open, or this test would hang instead of failing.
    ASSERT_EQ(::mkfifo((scratch / "pipe.quillboxplan").c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"none.quillboxplan", "Could not open “none.quillboxplan”: No such file or directory."},
        {"folder.quillboxplan", "Could not open “folder.quillboxplan”: Is a directory."},
        {"pipe.quillboxplan", "Could not open “pipe.quillboxplan”: Is a named pipe."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Asks for SystemError itself, where the first test accepts whatever derives from
        // std::exception.
        EXPECT_THAT([&] { Starter::init(scratch / c.name); },
                    ::testing::ThrowsMessage<SystemError>(::testing::StrEq(c.message)));
    }
}

} // namespace
} // namespace quillbox::starter_test
