// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/_logform.h"

#include <QApplication>
#include <QCollator>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/linefile.h"
#include "core/text.h"
#include "widgets/dialogframe.h"
#include "widgets/dialogplacement.h"

namespace zimo {

namespace {

constexpr int ColumnCount = 4;
constexpr int PageControlLeft = 8;
constexpr int PageControlTop = 8;
constexpr int ListTop = 8; // in the tab page
constexpr int StatusBarHeight = 19;

const char* const Caption = "転送量／課金ログ - Transrated Octects/Bill Log";
const char* const ColumnCaptions[ColumnCount] = {"日時", "種別", "時間", "金額"};

QString Text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// A field as the list shows it: a zero byte or a stray CR of a damaged line as U+FFFD,
// so that nothing after it is lost from sight.
QString Shown(const std::string& field) {
    QString text = QString::fromStdString(field);
    for (QChar& c : text) {
        if (c == QChar(u'\0') || c == QChar(u'\r')) {
            c = QChar::ReplacementCharacter;
        }
    }
    return text;
}

// A report-style list whose rows' captions (column 0) may be edited in place, as a list
// view's: F2 or a click on the selected row edits the caption, whichever column was hit.
class tloglistview : public QTreeWidget {
public:
    explicit tloglistview(QWidget* parent) : QTreeWidget(parent) {}

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override {
        if (index.isValid() && index.column() != 0) {
            return QTreeWidget::edit(index.siblingAtColumn(0), trigger, event);
        }
        return QTreeWidget::edit(index, trigger, event);
    }
};

} // namespace

// The comparison of the column being sorted, times that column's direction.
struct tlogsorter {
    int column = 0;
    int direction = 1;
    QCollator collator;

    static int Amount(const QTreeWidgetItem& row) {
        int value = 0;
        return ParseInt32(row.text(3).toStdString(), value) ? value : 0;
    }

    // Negative: a goes before b.
    int Compare(const QTreeWidgetItem& a, const QTreeWidgetItem& b) const {
        int result = 0;
        if (column == 3) {
            const int x = Amount(a);
            const int y = Amount(b);
            result = x < y ? 1 : (x > y ? -1 : 0);
        } else {
            const int c = collator.compare(a.text(column), b.text(column));
            result = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        return result * direction;
    }
};

namespace {

// A row that sorts by its viewer's comparison; rows that compare equal keep their order.
class tlogitem : public QTreeWidgetItem {
public:
    tlogitem(const QStringList& texts, const tlogsorter& sorter)
        : QTreeWidgetItem(texts), sorter_(sorter) {
        setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    }

    bool operator<(const QTreeWidgetItem& other) const override {
        return sorter_.Compare(*this, other) < 0;
    }

private:
    const tlogsorter& sorter_;
};

} // namespace

Tlogform::Tlogform(const std::string& logpath, QWidget* parent)
    : Tlogform(logpath, ownsortstate_, parent) {}

Tlogform::Tlogform(const std::string& logpath, tlogsortstate& sortstate, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      logpath_(logpath), sortstate_(sortstate), sorter_(std::make_unique<tlogsorter>()) {
    setObjectName("logform");
    setWindowTitle(Text(Caption));
    QFont font(Text("ＭＳ Ｐゴシック"));
    font.setPixelSize(12);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // A dialog has no menu bar of its own: the layout puts it above the client area.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    KF1 = MainMenu1->addMenu(Text("ファイル(&F)"));
    KF1->setObjectName("KF1");
    Exit1 = KF1->addAction(Text("閉じる(&Q)"));
    Exit1->setObjectName("Exit1");
    connect(Exit1, &QAction::triggered, this, [this] { close(); });
    layout->setMenuBar(MainMenu1);

    clientarea = new QWidget(this);
    clientarea->setObjectName("clientarea");
    layout->addWidget(clientarea, 1);

    topbevel = new QFrame(clientarea);
    topbevel->setObjectName("topbevel");
    topbevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    topbevel->setLineWidth(1);

    pagecontrol = new QTabWidget(clientarea);
    pagecontrol->setObjectName("pagecontrol");
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    pagecontrol->addTab(TabSheet1, Text("課金ログ"));

    listview = new tloglistview(TabSheet1);
    listview->setObjectName("listview");
    listview->setColumnCount(ColumnCount);
    QStringList captions;
    for (const char* caption : ColumnCaptions) {
        captions << Text(caption);
    }
    listview->setHeaderLabels(captions);
    listview->setRootIsDecorated(false);
    listview->setItemsExpandable(false);
    listview->setUniformRowHeights(true);
    listview->setAllColumnsShowFocus(true);
    listview->setSelectionMode(QAbstractItemView::SingleSelection);
    listview->setSelectionBehavior(QAbstractItemView::SelectRows);
    listview->setEditTriggers(QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::SelectedClicked);
    listview->setSortingEnabled(false); // the header clicks sort, by the rules below
    QHeaderView* header = listview->header();
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    for (int c = 0; c < ColumnCount; ++c) {
        listview->setColumnWidth(c, InitialColumnWidth);
    }
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) { ColumnClick(c); });

    statusbar = new QStatusBar(clientarea);
    statusbar->setObjectName("statusbar");
    statusbar->showMessage("Wait.");

    delaytimer.setSingleShot(true);
    delaytimer.setInterval(DelayMilliseconds);
    connect(&delaytimer, &QTimer::timeout, this, [this] { LoadLog(); });

    clientarea->installEventFilter(this);
    TabSheet1->installEventFilter(this);

    resize(ClientWidth, MainMenu1->sizeHint().height() + ClientHeight);
    layout->activate();
    ClientResized();
    ManageDialog(*this, {.closable = true, .sizable = true});
}

Tlogform::~Tlogform() = default;

void Tlogform::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loadasked_) {
        loadasked_ = true;
        delaytimer.start();
    }
}

// No key closes the window: it has no button for Esc to press.
void Tlogform::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool Tlogform::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == clientarea) {
            ClientResized();
        } else if (watched == TabSheet1) {
            PlaceList();
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tlogform::ClientResized() {
    const int width = clientarea->width();
    const int height = clientarea->height();
    topbevel->setGeometry(0, 0, width, 2);
    pagecontrol->setGeometry(PageControlLeft, PageControlTop, std::max(width - 16, 0),
                             std::max(height - 35, 0));
    statusbar->setGeometry(0, height - StatusBarHeight, width, StatusBarHeight);
    PlaceList();
}

void Tlogform::PlaceList() {
    const int width = std::max(pagecontrol->width() - 24, 0);
    const int height = std::max(pagecontrol->height() - 43, 0);
    listview->setGeometry((TabSheet1->width() - width) / 2, ListTop, width, height);
}

QString Tlogform::statustext() const {
    return statusbar->currentMessage();
}

void Tlogform::SetStatus(const QString& text) {
    statusbar->showMessage(text);
    statusbar->repaint();
}

namespace {

// The text's width and the padding, at most cap. The toolkit measures a text of many
// thousand characters as next to nothing, so one whose beginning alone reaches the cap
// is not measured whole.
int WantedColumnWidth(const QFontMetrics& metrics, int cap, const QString& text) {
    constexpr qsizetype kMeasuredPiece = 1024;
    if (text.size() > kMeasuredPiece &&
        metrics.horizontalAdvance(text.left(kMeasuredPiece)) + Tlogform::ColumnPadding >= cap) {
        return cap;
    }
    return std::min(cap, metrics.horizontalAdvance(text) + Tlogform::ColumnPadding);
}

} // namespace

void Tlogform::WidenColumn(int column, int wanted) {
    if (listview->columnWidth(column) < wanted) {
        listview->setColumnWidth(column, wanted);
    }
}

void Tlogform::LoadLog() {
    delaytimer.stop();
    loadasked_ = true;
    // A log that is not there (or cannot be read) leaves the list as it is.
    const std::optional<Lines> lines = ReadLines(logpath_);
    if (!lines) {
        return;
    }
    listview->clear();
    listview->setUpdatesEnabled(false);
    // A column is at most the screen's width; measured once for the whole log.
    const QScreen* where = ScreenOf(this);
    const int cap = where != nullptr ? where->geometry().width() : 32767;
    const QFontMetrics metrics(listview->font());
    const int last = static_cast<int>(lines->size()) - 1;
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i <= last; ++i) {
        FieldArray fields;
        const int count = SplitFields((*lines)[i], ',', -1, fields);
        QString kind; // a line without a kind field leaves the cell empty
        if (count > 1) {
            kind = Text(fields[1] == "teltime" ? "電話" : "プロバイダ");
        }
        const QStringList texts{Shown(fields[0]), kind, Shown(fields[2]), Shown(fields[3])};
        listview->addTopLevelItem(new tlogitem(texts, *sorter_));
        for (int c = 0; c < ColumnCount; ++c) {
            WidenColumn(c, WantedColumnWidth(metrics, cap, texts[c]));
        }
        if (i % 16 == 0) {
            SetStatus(QString("Reading Line %1/%2 (Bill Log).").arg(i).arg(last));
        }
    }
    sortstate_.directions.fill(1);
    statusbar->showMessage("Completed.");
    listview->setUpdatesEnabled(true);
}

void Tlogform::ColumnClick(int column) {
    if (column < 0 || column >= ColumnCount) {
        return;
    }
    int& direction = sortstate_.directions[column];
    direction = -direction;
    sorter_->column = column;
    sorter_->direction = direction;
    // The system's collation, read now as the list view would; case-sensitive.
    sorter_->collator = QCollator(QLocale::system());
    sorter_->collator.setCaseSensitivity(Qt::CaseSensitive);
    listview->sortItems(column, Qt::AscendingOrder);
}

} // namespace zimo
