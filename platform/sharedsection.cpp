// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sharedsection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/username.h"

namespace zimo {

std::string UserSectionName(const std::string& base) {
    return base + "." + std::to_string(getuid());
}

namespace {

// A section we did not create ourselves must be a plain object of our own user;
// anything else could feed us another user's window ids.
bool Trustworthy(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

// Where the system keeps the objects: a name of another user's that we may not open is
// looked at there.
constexpr const char* kSharedMemoryFolder = "/dev/shm";

// A name someone else made could be a link to anything: never follow one.
constexpr int kOpenFlags = O_CLOEXEC | O_NOFOLLOW;

void* MapShared(int fd, std::size_t size) {
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

} // namespace

SharedSection::SharedSection(std::string name, void* memory, std::size_t size)
    : name_(std::move(name)), memory_(memory), size_(size) {}

SharedSection::~SharedSection() {
    if (memory_ != nullptr) {
        munmap(memory_, size_);
    }
}

std::unique_ptr<SharedSection> SharedSection::Create(const std::string& name) {
    const int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | kOpenFlags, 0600);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st {};
    void* memory = nullptr;
    if (fstat(fd, &st) == 0 && Trustworthy(st) && fchmod(fd, 0600) == 0 &&
        ftruncate(fd, kSectionSize) == 0) {
        memory = MapShared(fd, kSectionSize);
    }
    close(fd);
    if (memory == nullptr) {
        return nullptr;
    }
    std::unique_ptr<SharedSection> section(new SharedSection(name, memory, kSectionSize));
    section->SetText({});
    return section;
}

std::unique_ptr<SharedSection> SharedSection::Open(const std::string& name) {
    const int fd = shm_open(name.c_str(), O_RDWR | kOpenFlags, 0);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st {};
    void* memory = nullptr;
    // Map no more than the object holds: touching pages past its end would fault.
    std::size_t size = 0;
    if (fstat(fd, &st) == 0 && Trustworthy(st) && st.st_size > 0) {
        size = std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kSectionSize);
        memory = MapShared(fd, size);
    }
    close(fd);
    if (memory == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<SharedSection>(new SharedSection(name, memory, size));
}

std::optional<std::string> SectionHeldByOtherUser(const std::string& name) {
    struct stat st {};
    const int fd = shm_open(name.c_str(), O_RDONLY | kOpenFlags, 0);
    if (fd >= 0) {
        const bool known = fstat(fd, &st) == 0;
        close(fd);
        if (!known) {
            return std::nullopt;
        }
    } else if (errno == EACCES || errno == ELOOP) {
        // Not ours to open, or a link: its owner is still written on the name itself.
        if (lstat((kSharedMemoryFolder + name).c_str(), &st) != 0) {
            return std::nullopt;
        }
    } else {
        return std::nullopt; // free
    }
    if (st.st_uid == geteuid()) {
        return std::nullopt;
    }
    return UserNameOf(st.st_uid);
}

void SharedSection::Remove(const std::string& name) {
    shm_unlink(name.c_str());
}

std::string SharedSection::Text() const {
    const auto* bytes = static_cast<const char*>(memory_);
    const std::size_t limit = std::min(size_, kMaxSectionText);
    std::size_t length = 0;
    while (length < limit && bytes[length] != '\0') {
        ++length;
    }
    return std::string(bytes, length);
}

void SharedSection::SetText(const std::string& text) {
    auto* bytes = static_cast<char*>(memory_);
    const std::size_t length = std::min({text.size(), kMaxSectionText, size_ - 1});
    std::memcpy(bytes, text.data(), length);
    std::memset(bytes + length, 0, size_ - length);
}

std::optional<std::string> ReadSectionText(const std::string& name) {
    const auto section = SharedSection::Open(name);
    if (!section) {
        return std::nullopt;
    }
    return section->Text();
}

} // namespace zimo
