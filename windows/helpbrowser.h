// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTextBrowser>
#include <cstddef>
#include <functional>
#include <string>

namespace zimo {

// Far above the help document and any picture in it: a file larger than this is none of
// the help's.
inline constexpr std::size_t kMaxHelpFileBytes = 4 * 1024 * 1024;

// A text browser that shows only the help: regular files of at most kMaxHelpFileBytes
// from the help's own folder, documents and pictures alike. What the document points at
// beyond that (another folder, a device, a FIFO, another scheme) is never opened, so a
// damaged or hostile document can neither stall the program nor show a private file.
class thelpbrowser : public QTextBrowser {
public:
    explicit thelpbrowser(QWidget* parent);

    // The help's folder becomes the folder the document really lies in (links resolved),
    // so a document linked from elsewhere, as packages do, still shows its pictures.
    void setdocument(const std::string& path);

    // Why the address is not shown here, for the user; empty when it may be.
    QString Refusal(const QUrl& url) const;

    // Told the refusal of each address that was asked for and not loaded.
    std::function<void(const QString& why)> onrefused;

    QVariant loadResource(int type, const QUrl& name) override;

private:
    std::string folder_; // ends with "/"
};

} // namespace zimo
