// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/fuzzentry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zimo::fuzz {

namespace {

// A folder of its own for the files the properties write, removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zimo-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("zimo fuzz: cannot make a scratch folder");
            std::abort();
        }
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path() const { return path_.string() + "/"; }

    void Empty() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
            std::filesystem::remove_all(entry.path(), ignored);
        }
    }

private:
    std::filesystem::path path_;
};

} // namespace

int RunFuzzInput(const std::uint8_t* data, std::size_t size, Property property) {
    // libFuzzer gives the input and nothing else, so the folder lives as long as the run.
    static const ScratchFolder folder;
    const std::string broken =
        property(std::string(reinterpret_cast<const char*>(data), size), folder.path());
    folder.Empty();
    if (!broken.empty()) {
        std::fprintf(stderr, "property broken: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}

} // namespace zimo::fuzz
