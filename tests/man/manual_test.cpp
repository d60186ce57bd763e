// SPDX-License-Identifier: GPL-3.0-or-later
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

#include "tests/support/childprocess.h"
#include "tests/support/textlines.h"
#include "testsupport/tempfolder.h"

namespace zimo::test {
namespace {

// Runs the programs and man as child processes and judges them by exit code, standard output and
// standard error. RunProgram does the work for both: ReadPage uses it to render a manual page,
// RunWithoutDisplay to start a program with an empty DISPLAY. The first two tests check pages and
// programs apart from each other. The last one joins them: it collects the options and exit codes
// from a program's --help, then looks for each in the matching section of that program's page in
// both languages.
struct Outcome {
    // An empty code equals no number, so comparing it with 0 or 2 fails as well.
    std::optional<int> code;
    std::string out;
    std::string err;
};

// The program's standard output and standard error, each on its own.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& env = {}) {
    TempFolder folder;
    // After -c the shell takes the next argument as $0 and the rest as $@, so the program and its
    // arguments pass through without any quoting. exec puts the program in the shell's place,
    // which makes the exit code the program's own.
    std::vector<std::string> shellArgs{"-c", "exec \"$0\" \"$@\" 2>\"$ZIMO_ERR\"", program};
    shellArgs.insert(shellArgs.end(), args.begin(), args.end());
    std::vector<std::string> fullEnv = env;
    // The path goes through the environment, so that the shell text stays the same whatever
    // characters the folder has.
    fullEnv.push_back("ZIMO_ERR=" + folder.file("err"));
    ChildProcess child("/bin/sh", shellArgs, fullEnv);
    child.CloseInput();
    // Reading comes before waiting: a child that fills the pipe blocks until someone reads, and a
    // wait would then not end.
    std::string out = child.ReadToEnd();
    Outcome run{child.WaitForExit(), out, {}};
    std::ifstream err(folder.file("err"));
    std::stringstream text;
    text << err.rdbuf();
    run.err = text.str();
    return run;
}

// The page as man shows it on a terminal 80 columns wide.
Outcome ReadPage(const std::string& page) {
    // --warnings sends the formatter's complaints to standard error, which the test expects to be
    // empty. -l reads the file at this path instead of searching for a page by name, and cat as
    // the pager never stops for a key.
    return RunProgram(ZIMO_MAN, {"--warnings", "-l", page},
                      {"LC_ALL=C.UTF-8", "MANWIDTH=80", "MANPAGER=cat", "PAGER=cat"});
}

// Columns on a terminal: a wide (CJK) character takes two.
size_t Columns(const std::string& utf8) {
    size_t columns = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length of the character, so the text must be valid UTF-8 for i
        // to land on a lead byte each time. "オプション" is five characters of three bytes: 15 bytes,
        // 10 columns.
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        columns += length >= 3 ? 2 : 1;
        i += length;
    }
    return columns;
}

// The lines of a section: from its heading to the next heading.
std::string Section(const std::string& page, const std::string& heading) {
    std::string section;
    bool inside = false;
    for (const std::string& line : Lines(page)) {
        // man indents the body, so text in the first column is a heading. The page's header and
        // footer lines count as headings here too, and the footer thereby ends the last section.
        const bool isHeading = !line.empty() && line[0] != ' ';
        if (isHeading) {
            inside = line == heading;
        } else if (inside) {
            section += line + "\n";
        }
    }
    return section;
}

struct Language {
    std::string folder; // below the built pages' folder
    std::string options;
    std::string exitStatus;
};
// Section compares whole lines, so these headings must match the rendered ones exactly.
const Language kLanguages[] = {{"", "OPTIONS", "EXIT STATUS"},
                               {"ja/", "オプション", "終了ステータス"}};

std::string PagePath(const Language& language, const std::string& page) {
    // The last character is the manual section: "zimo-profile.5" with "ja/" gives
    // "ja/man5/zimo-profile.5.gz" below the manual folder. No slash is added after
    // ZIMO_MANUAL_FOLDER, so it has to end in one.
    const std::string section = page.substr(page.size() - 1);
    return ZIMO_MANUAL_FOLDER + language.folder + "man" + section + "/" + page + ".gz";
}

TEST(ManualPages, ReadWithoutWarningsAndFitTheTerminal) {
    for (const Language& language : kLanguages) {
        for (const char* page :
             {"zimo.1", "zimo-send.1", "zimo-service.1", "zimo-traceviewer.1", "zimo-profile.5"}) {
            const std::string path = PagePath(language, page);
            const Outcome read = ReadPage(path);
            EXPECT_EQ(read.code, 0) << path;
            EXPECT_EQ(read.err, "") << path;
            // Without a minimum length, empty output would pass the width check below with no line
            // to measure.
            EXPECT_GT(Lines(read.out).size(), 20u) << path << "\n" << read.out;
            for (const std::string& line : Lines(read.out)) {
                EXPECT_LE(Columns(line), 80u) << path << ": " << line;
            }
        }
    }
}

struct Program {
    const char* name;
    const char* path;
};
const Program kPrograms[] = {{"zimo", ZIMO_PROGRAM},
                             {"zimo-send", ZIMO_SEND},
                             {"zimo-service", ZIMO_SERVICE},
                             {"zimo-traceviewer", ZIMO_TRACEVIEWER}};

// Nothing needs a display to answer: a terminal without one gets its answer too.
Outcome RunWithoutDisplay(const Program& program, const std::vector<std::string>& args) {
    return RunProgram(program.path, args, {"DISPLAY="});
}

TEST(Programs, AnswerHelpAndVersionOnStandardOutputAndRefuseAnUnknownOption) {
    for (const Program& program : kPrograms) {
        const std::string name = program.name;
        for (const char* help : {"--help", "-h"}) {
            const Outcome usage = RunWithoutDisplay(program, {help});
            EXPECT_EQ(usage.code, 0) << name << " " << help;
            // rfind from position 0 can match only at the start. The space after the name keeps
            // "zimo" from accepting the usage of "zimo-send".
            EXPECT_EQ(usage.out.rfind("Usage: " + name + " ", 0), 0u) << name << usage.out;
            EXPECT_EQ(usage.err, "") << name;
        }
        const Outcome version = RunWithoutDisplay(program, {"--version"});
        EXPECT_EQ(version.code, 0) << name;
        EXPECT_EQ(version.out, name + " (Zimo) " ZIMO_VERSION "\n");
        EXPECT_EQ(version.err, "") << name;

        // The last row shows that an unknown option is refused even after --help. The refused
        // option stands last in each row, which is why the messages are checked against
        // args.back().
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"--bogus"}, {"-x"}, {"--help", "--bogus"}}) {
            const Outcome refused = RunWithoutDisplay(program, args);
            EXPECT_EQ(refused.code, 2) << name << " " << args.back();
            EXPECT_EQ(refused.out, "") << name;
            EXPECT_NE(refused.err.find("'" + args.back() + "'"), std::string::npos)
                << name << ": " << refused.err;
            EXPECT_NE(refused.err.find("Try '" + name + " --help'"), std::string::npos)
                << name << ": " << refused.err;
        }
    }
}

// What --help lists: the options at the start of its indented lines, and the exit codes.
TEST(Programs, TheirManualPagesListEveryOptionAndExitCodeTheyName) {
    // At least two spaces, then one option or a short and long pair: "  -h, --help" gives "-h" in
    // group 1 and "--help" in group 3, while "  --version" fills group 1 alone.
    const std::regex optionLine(R"(^  +(-[-a-z]+)(, (--[-a-z]+))?)");
    // A number counts as an exit code only with "when" or "for" after it, so other numbers in the
    // text are passed over.
    const std::regex exitCode(R"(\b([0-9]+)\s+(when|for)\b)");
    for (const Program& program : kPrograms) {
        const std::string usage = RunWithoutDisplay(program, {"--help"}).out;
        std::vector<std::string> options;
        for (const std::string& line : Lines(usage)) {
            std::smatch m;
            if (std::regex_search(line, m, optionLine)) {
                options.push_back(m[1]);
                if (m[3].matched) {
                    options.push_back(m[3]);
                }
            }
        }
        EXPECT_GE(options.size(), 3u) << program.name << usage;
        // Cutting here keeps the option list out of the search for codes. If the heading is
        // absent, substr throws and the test fails.
        const std::string exits = usage.substr(usage.find("Exit status:"));
        std::vector<std::string> codes;
        for (auto m = std::sregex_iterator(exits.begin(), exits.end(), exitCode);
             m != std::sregex_iterator(); ++m) {
            codes.push_back((*m)[1]);
        }
        EXPECT_GE(codes.size(), 3u) << program.name << usage;

        for (const Language& language : kLanguages) {
            const std::string path = PagePath(language, std::string(program.name) + ".1");
            const std::string page = ReadPage(path).out;
            const std::string listed = Section(page, language.options);
            for (const std::string& option : options) {
                // An option may open a line at the page's seven-column indent or end one after a
                // comma, as the long form does in "-h, --help".
                EXPECT_TRUE(std::regex_search(listed, std::regex("^       " + option + "\\b",
                                                                 std::regex::multiline)) ||
                            listed.find(", " + option + "\n") != std::string::npos)
                    << path << " does not list " << option << "\n"
                    << listed;
            }
            const std::string status = Section(page, language.exitStatus);
            for (const std::string& code : codes) {
                // The code stands at the indent with its text seven columns further on, so a
                // one-digit code is followed by six spaces.
                EXPECT_NE(status.find("       " + code + "      "), std::string::npos)
                    << path << " does not name the exit code " << code << "\n"
                    << status;
            }
        }
    }
}

} // namespace
} // namespace zimo::test
