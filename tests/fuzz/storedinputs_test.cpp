// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <gtest/gtest.h>

#include "fuzz/colorproperty.h"
#include "fuzz/dialupproperties.h"
#include "fuzz/monitorproperties.h"
#include "fuzz/profileproperty.h"
#include "fuzz/property.h"
#include "fuzz/serviceproperties.h"
#include "platform/files.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {
namespace {

// Replays stored fuzz inputs as ordinary tests, one test for each row of the table. A row's name
// picks the folder under corpus and crashes, and it is also what gtest prints and appends to the
// test name. Inputs collects the files, and ExpectHeld passes the bytes of each to the row's
// property with a new folder to work in. A property answers with an empty string when it holds, so
// any other text is both the failure and its explanation.
struct Target {
    const char* name;
    fuzz::Property property;
};

const Target kTargets[] = {
    {"profile", fuzz::ProfileProperty},
    {"servicelist", fuzz::ServiceListProperty},
    {"serviceline", fuzz::ServiceLineProperty},
    {"billlog", fuzz::BillLogProperty},
    {"monitorsettings", fuzz::MonitorSettingsProperty},
    {"simulatedline", fuzz::SimulatedLineProperty},
    {"pppdlog", fuzz::PppdLogProperty},
    {"customcolors", fuzz::CustomColorsProperty},
};

void PrintTo(const Target& target, std::ostream* os) {
    *os << target.name;
}

// The files of fuzz/KIND/TARGET, none when it is not there.
std::vector<std::filesystem::path> Inputs(const char* kind, const char* target) {
    std::vector<std::filesystem::path> inputs;
    // With an error code the iterator over a missing folder starts at its end instead of throwing,
    // so the loop runs zero times.
    std::error_code ignored;
    const auto folder = std::filesystem::path(ZIMO_FUZZ_FOLDER) / kind / target;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
        if (entry.is_regular_file()) {
            inputs.push_back(entry.path());
        }
    }
    return inputs;
}

void ExpectHeld(const Target& target, const std::filesystem::path& input) {
    const auto bytes = ReadWholeFile(input.string());
    // ASSERT leaves only this helper: an unreadable file fails the test, and the caller's loop
    // goes on with the next input.
    ASSERT_TRUE(bytes) << input;
    TempFolder folder;
    EXPECT_EQ(target.property(*bytes, folder.path()), "") << input;
}

class StoredInputs : public testing::TestWithParam<Target> {};

// What the fuzzer kept, and every input that once broke a property, hold them all now.
TEST_P(StoredInputs, HoldTheTargetsProperty) {
    const auto corpus = Inputs("corpus", GetParam().name);
    // An empty corpus fails, since a misspelt name would otherwise pass with nothing run. The
    // crashes folder may be empty or absent.
    EXPECT_FALSE(corpus.empty()) << "no corpus for " << GetParam().name;
    for (const auto& input : corpus) {
        ExpectHeld(GetParam(), input);
    }
    for (const auto& input : Inputs("crashes", GetParam().name)) {
        ExpectHeld(GetParam(), input);
    }
}

INSTANTIATE_TEST_SUITE_P(Fuzz, StoredInputs, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<Target>& info) {
                             // gtest needs these names unique and made of letters and digits,
                             // which binds the names in the table too.
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace zimo::test
