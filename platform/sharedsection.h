// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace zimo {

// Every named section holds a zero-terminated text in this many bytes.
inline constexpr std::size_t kSectionSize = 256;
inline constexpr std::size_t kMaxSectionText = kSectionSize - 1;

// The name of a section of the running user: base, "." and the numeric user id
// ("/ZimoHWnd.1000"). Each user's programs find each other by it, and the users of one
// machine do not meet; anyone may still make a name first (see SectionHeldByOtherUser).
std::string UserSectionName(const std::string& base);

// A small named shared-memory section (a POSIX shared memory object such as
// "/ZimoHWnd.1000") through which our programs publish window ids to each other.
// Only sections of the own user are ever used: one of another user counts as missing.
class SharedSection {
public:
    // Creates the section with mode 0600, or takes over a stale one of the own user.
    // Its text starts empty. Nothing when it cannot be created or belongs to someone else.
    static std::unique_ptr<SharedSection> Create(const std::string& name);
    // Opens an existing section for reading and writing.
    static std::unique_ptr<SharedSection> Open(const std::string& name);
    // Removes the name; programs that still have it open keep their mapping.
    static void Remove(const std::string& name);

    ~SharedSection();
    SharedSection(const SharedSection&) = delete;
    SharedSection& operator=(const SharedSection&) = delete;

    // The text up to its zero byte, at most kMaxSectionText bytes.
    std::string Text() const;
    // Stores text cut to kMaxSectionText bytes, zero-filling the rest.
    void SetText(const std::string& text);

    const std::string& name() const { return name_; }

private:
    SharedSection(std::string name, void* memory, std::size_t size);

    std::string name_;
    void* memory_;
    std::size_t size_;
};

// Who holds the name when it is someone else's: that user's login name (or number).
// Nothing when the name is free or the own user's. Such a name cannot be ours while it is
// held, so a program can say why it cannot publish or find a peer.
std::optional<std::string> SectionHeldByOtherUser(const std::string& name);

// Open, copy the text, close: what a reader of a published section does. Nothing when
// the section does not exist or is not the own user's.
std::optional<std::string> ReadSectionText(const std::string& name);

} // namespace zimo
