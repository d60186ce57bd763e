// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/_attributewizardform.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <climits>

#include "core/text.h"
#include "dialogs/droplist.h"
#include "dialogs/mainwindowaccess.h"
#include "dialogs/serviceelementedit.h"
#include "dialogs/stayontopoff.h"
#include "dialogs/wizardpage.h"
#include "tariff/serviceelement.h"
#include "tariff/servicelist.h"
#include "widgets/errorbox.h"
#include "windows/application.h"

namespace zimo {

namespace {

// Edits one service's comma-separated line in a four-page wizard covering the dial entry, login,
// telephone tariff and provider tariff. The constructor builds the pages and fills the entry list,
// showline spreads a line over the controls, and resultline joins them into a line again.
// Confirming goes through accept, which lets the dialog close only when refusal finds no text that
// would break the line or exceed its byte limit. EditServiceElement runs these steps in order for
// callers.
constexpr const char* WindowCaption = "アトリビュートウィザード - Attribute Wizard";
constexpr const char* Unlimited = "無制限";

// These indexes have to match the order in which the constructor builds the pages, because refusal
// names a page by them and accept then switches to it.
constexpr int EntryPage = 0;
constexpr int LoginPage = 1;

constexpr int kEntryListRows = 12;
constexpr int NumberEditWidth = 48;
constexpr int TextEditWidth = 200;

QString U(const char* text) {
    return QString::fromUtf8(text);
}

WizardDesign AttributeDesign() {
    // It keeps nothing between uses: page 0 every time, and a profile without keys.
    return {"attributewizardform",           WindowCaption, "Attribute: ", 441, 337, 0, false,
            WizardDesign::ProfileUse::NoKeys};
}

QLabel* Text(QWidget* parent, const char* text) {
    auto* label = new QLabel(U(text), parent);
    // A fixed text format keeps Qt from guessing whether the caption is rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label whose access key moves the focus to the control on its row.
QLabel* Caption(QWidget* parent, const char* text, QWidget* buddy) {
    auto* label = new QLabel(U(text), parent);
    label->setBuddy(buddy);
    return label;
}

QLineEdit* Edit(QWidget* parent, const char* name, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setFixedWidth(width);
    return edit;
}

QComboBox* List(QWidget* parent, const char* name, std::initializer_list<const char*> items) {
    QComboBox* box = MakeDropList(parent, name, kDropListRows);
    for (const char* item : items) {
        box->addItem(U(item));
    }
    // Nothing is selected until showline picks a row. A list left like this is written by
    // resultline as "-1".
    box->setCurrentIndex(-1);
    return box;
}

std::string TextOf(const QLineEdit* edit) {
    return edit->text().toStdString();
}

// The edit's integer in plain decimal ("010" gives "10"), or the fallback.
std::string IntegerOf(const QLineEdit* edit, int fallback) {
    int value = 0;
    // The parse is strict, so an empty edit, "1,000" or "+5" gives the fallback. Because the
    // number is printed afresh, the result never contains a comma and cannot shift the fields of
    // the line.
    return std::to_string(ParseInt32(TextOf(edit), value) ? value : fallback);
}

// Whole minutes of a number of seconds, rounded down.
int FloorMinutes(int seconds) {
    // Plain division rounds towards zero, so negative values take the second branch: -61 gives
    // -(120 / 60) = -2, and -60 gives -(119 / 60) = -1. Widening first keeps the negation of the
    // smallest int from overflowing.
    return seconds >= 0 ? seconds / 60 : -((-static_cast<long long>(seconds) + 59) / 60);
}

// The characters a text field of a line cannot hold: the line is one line, comma separated.
const char* ForbiddenCharacterName(QChar c) {
    switch (c.unicode()) {
    case u',':
        return "カンマ「,」";
    case u'\r':
        return "復帰文字（CR）";
    case u'\n':
        return "改行文字（LF）";
    case u'\0':
        return "ヌル文字（NUL）";
    default:
        return nullptr;
    }
}

// Gives the display name of the first character that a field cannot hold, or nullptr when the text
// has none. The name goes straight into the message that refusal builds.
const char* FirstForbidden(const QString& text) {
    for (const QChar c : text) {
        if (const char* name = ForbiddenCharacterName(c)) {
            return name;
        }
    }
    return nullptr;
}

constexpr const char* WhyForbidden =
    "サービスの設定はカンマで区切った1行として保存されるため、カンマ「,」、"
    "改行文字（CR、LF）、ヌル文字は使用できません。";

constexpr const char* WhyTooLong =
    "ダイヤル時に渡せる長さには限りがあります（全角文字は1文字3バイトです）。";
constexpr int kShownEntryCharacters = 32;

std::string ApplicationTitle() {
    if (const tapplication* app = tapplication::Instance()) {
        return app->Title();
    }
    return QCoreApplication::applicationName().toStdString();
}

} // namespace

// The pages are built before the entries are added, because BuildEntryPage creates the list that
// receives them. The main window's current entry is preselected; if it is not in the list the
// first entry is taken, and an empty list is left without a selection. A later showline call
// replaces this choice with the entry named in its line.
Tattributewizardform::Tattributewizardform(tmainwindowaccess& main,
                                           const std::string& profilefolder, QWidget* parent)
    : WizardForm(AttributeDesign(), profilefolder, parent) {
    propertylistcbox->setObjectName("PropertyListCBox");
    BuildEntryPage();
    BuildLoginPage();
    BuildTelephonePage();
    BuildProviderPage();
    Button1 = AddCloseButton("Button1", "確定(&E)", true, false);
    CloseButton = AddCloseButton("CloseButton", "取消(&C)", false, true);

    for (const std::string& name : main.dialentries()) {
        rasentriescbox->addItem(QString::fromStdString(name));
    }
    if (!SelectEntry(main.dialentry())) {
        rasentriescbox->setCurrentIndex(rasentriescbox->count() > 0 ? 0 : -1);
    }

    // The frame keeps "lastpage", but this dialog always opens on its first page.
    SetPageIndex(EntryPage);
    rasentriescbox->setFocus();
}

void Tattributewizardform::BuildEntryPage() {
    twizardpage page(AddPage("エントリ選択"));
    QWidget* area = page.widget();
    page.text({"使用するRASエントリを選択して下さい。"});

    rasentriescbox = MakeDropList(area, "rasentriescbox", kEntryListRows);
    rasentriescbox->setFixedWidth(260);
    auto* entryrow = new QHBoxLayout;
    entryrow->setContentsMargins(16, 2, 0, 2);
    entryrow->addWidget(Caption(area, "エントリ(&T)", rasentriescbox));
    entryrow->addSpacing(8);
    entryrow->addWidget(rasentriescbox);
    entryrow->addStretch(1);
    page.layout()->addLayout(entryrow);

    page.space(12);
    page.text({"リダイヤル規制を外す場合、下のボックスに接続先の電話番号を入力して下さ", "い。"});
    // The palette is a copy, so only the warning labels that are given it change colour.
    QPalette maroon = area->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    for (const char* line :
         {"パルス回線もしくはISDN回線を使用している場合、この機能は使用できません。",
          "必ず空欄にして下さい。"}) {
        QLabel* label = Text(area, line);
        label->setPalette(maroon);
        page.layout()->addWidget(label);
    }

    telnumberedit = Edit(area, "telnumberedit", TextEditWidth);
    // This limit counts characters, while refusal measures the same field in bytes.
    telnumberedit->setMaxLength(static_cast<int>(kMaxTelNumberBytes));
    auto* telrow = new QHBoxLayout;
    telrow->setContentsMargins(16, 4, 0, 2);
    telrow->addWidget(Caption(area, "リダイヤル番号(&D)", telnumberedit));
    telrow->addSpacing(8);
    telrow->addWidget(telnumberedit);
    telrow->addStretch(1);
    page.layout()->addLayout(telrow);
    page.stretch();
}

void Tattributewizardform::BuildLoginPage() {
    twizardpage page(AddPage("ログイン情報"));
    QWidget* area = page.widget();
    page.text({"ログインに使用するユーザー名およびパスワードを入力して下さい。"});
    page.space(8);
    page.text({"これらはセキュリティ上非常に重要な情報です。本プログラムにおいては簡易",
               "的な暗号化しかされませんので、設定ファイルを厳重に管理して下さい。"});
    page.space(12);

    usernameedit = Edit(area, "usernameedit", TextEditWidth);
    passwordedit = Edit(area, "passwordedit", TextEditWidth);
    passwordedit->setEchoMode(QLineEdit::Password);
    // Characters, not bytes: a longer text in bytes is refused by the closing check.
    usernameedit->setMaxLength(static_cast<int>(kMaxServiceTextBytes));
    passwordedit->setMaxLength(static_cast<int>(kMaxServiceTextBytes));
    passwordedit->setStyleSheet("lineedit-password-character: 42"); // "*"
    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->addWidget(Caption(area, "ユーザー名(&U)", usernameedit), 0, 0);
    grid->addWidget(usernameedit, 0, 1);
    grid->addWidget(Caption(area, "パスワード(&A)", passwordedit), 1, 0);
    grid->addWidget(passwordedit, 1, 1);
    grid->setColumnStretch(2, 1);
    page.layout()->addLayout(grid);
    page.stretch();
}

void Tattributewizardform::BuildTelephonePage() {
    twizardpage page(AddPage("電話課金体系"));
    QWidget* area = page.widget();
    page.text({"このアカウントを使用した場合の電話料金体系を設定して下さい。"});
    page.space(8);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // The edits do not exist yet when the table is filled, so each row holds the addresses of the
    // form's own pointers. The loop creates the edits and stores them through these addresses; the
    // members are not usable before it has run.
    struct Rate {
        const char* caption;
        const char* count;
        const char* time;
        QLineEdit** countedit;
        QLineEdit** timeedit;
    };
    const Rate rates[] = {
        {"平日昼間(&O)", "teldaychargecountedit", "teldaychargetimeedit", &teldaychargecountedit,
         &teldaychargetimeedit},
        {"休日昼間・平日夜間(&V)", "televeningchargecountedit", "televeningchargetimeedit",
         &televeningchargecountedit, &televeningchargetimeedit},
        {"深夜(&I)", "telnightchargecountedit", "telnightchargetimeedit", &telnightchargecountedit,
         &telnightchargetimeedit},
    };
    int row = 0;
    for (const Rate& rate : rates) {
        *rate.countedit = Edit(area, rate.count, NumberEditWidth);
        *rate.timeedit = Edit(area, rate.time, NumberEditWidth);
        grid->addWidget(Caption(area, rate.caption, *rate.countedit), row, 0);
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(*rate.countedit);
        line->addWidget(Text(area, "円／"));
        line->addWidget(*rate.timeedit);
        line->addWidget(Text(area, "秒"));
        line->addStretch(1);
        grid->addLayout(line, row, 1);
        ++row;
    }
    // The three rates take rows 0 to 2 and this gap takes row 3, so the two service lists land in
    // rows 4 and 5.
    grid->setRowMinimumHeight(row++, 10); // a gap between the rates and the services

    // A row's position in this list and the next is the stored value: showline uses the field as
    // an index and resultline writes the current index back. Reordering the items or inserting one
    // in the middle would change the meaning of lines already saved, so a new item belongs at the
    // end.
    telfixedchargetypecbox =
        List(area, "telfixedchargetypecbox",
             {"使用しない", "テレホーダイ1800を使用する", "テレホーダイ3600を使用する",
              "INSテレホーダイ2400を使用する", "INSテレホーダイ4800を使用する"});
    telspecialchargetypecbox =
        List(area, "telspecialchargetypecbox", {"使用しない", "タイムプラス", "エリアプラス"});
    for (auto [caption, box] : {std::pair{"固定料金制(&F)", telfixedchargetypecbox},
                                std::pair{"その他のサービス(&G)", telspecialchargetypecbox}}) {
        box->setFixedWidth(220);
        grid->addWidget(Caption(area, caption, box), row, 0);
        grid->addWidget(box, row, 1, Qt::AlignLeft);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    page.layout()->addLayout(grid);
    page.stretch();
}

void Tattributewizardform::BuildProviderPage() {
    twizardpage page(AddPage("プロバイダ課金体系"));
    QWidget* area = page.widget();
    page.text({"このアカウントを使用した場合のプロバイダ課金体系を設定して下さい。"});
    page.space(8);

    // Qt's default tab order follows the order of creation, so making the five edits here, ahead
    // of the layout, lets the Tab key follow the reading order of the page.
    providerbasicchargeedit = Edit(area, "providerbasicchargeedit", NumberEditWidth);
    providerlimittimeedit = Edit(area, "providerlimittimeedit", NumberEditWidth);
    provideradditionalchargecountedit =
        Edit(area, "provideradditionalchargecountedit", NumberEditWidth);
    provideradditionalchargetimeedit =
        Edit(area, "provideradditionalchargetimeedit", NumberEditWidth);
    providerlimitbilledit = Edit(area, "providerlimitbilledit", NumberEditWidth);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(16, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // The trailing stretch keeps the widgets together at the left. The returned layout has no
    // parent until the grid takes it over in addLayout, so each result must be added to a layout.
    const auto line = [](std::initializer_list<QWidget*> parts) {
        auto* l = new QHBoxLayout;
        l->setSpacing(4);
        for (QWidget* part : parts) {
            l->addWidget(part);
        }
        l->addStretch(1);
        return l;
    };
    grid->addWidget(Caption(area, "固定料金(&F)", providerbasicchargeedit), 0, 0);
    grid->addLayout(line({providerbasicchargeedit, Text(area, "円")}), 0, 1);
    grid->addWidget(Text(area, "＋"), 1, 0, Qt::AlignHCenter);
    grid->addWidget(Caption(area, "従量料金(&M)", providerlimittimeedit), 2, 0);
    // The first edit of this row is in minutes while the line stores seconds; showline and
    // resultline convert between the two.
    grid->addLayout(
        line({providerlimittimeedit, Text(area, "分目から"), provideradditionalchargecountedit,
              Text(area, "円／"), provideradditionalchargetimeedit, Text(area, "秒")}),
        2, 1);
    grid->setRowMinimumHeight(3, 12);
    grid->addWidget(Caption(area, "上限(&L)", providerlimitbilledit), 4, 0);
    grid->addLayout(line({providerlimitbilledit, Text(area, "円")}), 4, 1);
    grid->setColumnStretch(1, 1);
    page.layout()->addLayout(grid);
    page.space(12);
    page.text({"固定分の加算は料金を手動でリセットしない限り来月からの適用になります。",
               "課金上限のないプロバイダは上限値を「0」に設定して下さい。"});
    page.stretch();
}

// Compares whole names without regard to case, and the first match wins. On false the selection is
// left as it was, so the caller chooses the fallback. After a match resultline writes the spelling
// of the list, not the one that was searched for.
bool Tattributewizardform::SelectEntry(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    for (int i = 0; i < rasentriescbox->count(); ++i) {
        if (rasentriescbox->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            rasentriescbox->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

bool Tattributewizardform::showline(const std::string& line) {
    FieldArray f;
    SplitFields(line, ',', -1, f);
    int fixedtype = 0;
    int limittime = 0;
    int specialtype = 0;
    // The three fields needed as integers are parsed before any control is touched, so a refused
    // line leaves the form unchanged. A field missing from a short line is an empty text, which
    // fails the parse as well.
    if (!ParseInt32(f[telfixedchargetype], fixedtype) ||
        !ParseInt32(f[providerlimittime], limittime) ||
        !ParseInt32(f[telspecialchargetype], specialtype)) {
        return false; // a conversion error: nothing is shown
    }

    if (!SelectEntry(f[rasentry])) {
        rasentriescbox->setCurrentIndex(rasentriescbox->count() > 0 ? 0 : -1);
    }
    // These texts are shown exactly as stored, without a check. A tariff field that is no integer
    // therefore stays visible in its edit, and resultline puts the default in its place unless the
    // user corrects it.
    const std::pair<QLineEdit*, int> plain[] = {
        {usernameedit, username},
        {passwordedit, password},
        {telnumberedit, telnumber},
        {teldaychargecountedit, teldaychargecount},
        {teldaychargetimeedit, teldaychargetime},
        {televeningchargecountedit, televeningchargecount},
        {televeningchargetimeedit, televeningchargetime},
        {telnightchargecountedit, telnightchargecount},
        {telnightchargetimeedit, telnightchargetime},
        {providerbasicchargeedit, providerbasiccharge},
        {provideradditionalchargecountedit, provideradditionalchargecount},
        {provideradditionalchargetimeedit, provideradditionalchargetime},
    };
    for (const auto& [edit, field] : plain) {
        edit->setText(QString::fromStdString(f[field]));
    }
    for (const auto& [box, position] : {std::pair{telfixedchargetypecbox, fixedtype},
                                        std::pair{telspecialchargetypecbox, specialtype}}) {
        // A stored position outside the list clears the selection: 7 in the list of five items
        // gives -1, and resultline writes that -1 back if the user selects nothing.
        box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
    }
    // The field holds seconds and the edit shows whole minutes: 10800 shows as 180. 10830 shows as
    // 180 too, and confirming then writes 10800.
    providerlimittimeedit->setText(QString::number(FloorMinutes(limittime)));

    // A missing or empty cap counts as "0", and "0" is shown as the word for unlimited. The
    // comparison is on the text, so "00" would be shown as it stands.
    std::string cap = f[providerlimitbill];
    if (cap.empty()) {
        cap = "0";
    }
    providerlimitbilledit->setText(cap == "0" ? U(Unlimited) : QString::fromStdString(cap));
    return true;
}

// Builds the line from whatever the controls hold and does not validate the texts. They go in
// without any escaping, so a comma in the password would shift all the fields after it; the result
// is meant to be read once accept has let the dialog close.
std::string Tattributewizardform::resultline() const {
    // Holds seconds once it is filled, despite its name: 180 in the edit gives "10800". It stays
    // "0" when the edit has no integer.
    std::string minutes = "0";
    int value = 0;
    if (ParseInt32(TextOf(providerlimittimeedit), value)) {
        // Widened before the multiplication, so 40000000 minutes give 2400000000 instead of
        // overflowing; the range test then rejects that and leaves "0".
        const long long seconds = static_cast<long long>(value) * 60;
        // Seconds beyond 32 bits could not be read back; they count as no integer.
        if (seconds >= INT_MIN && seconds <= INT_MAX) {
            minutes = std::to_string(seconds);
        }
    }
    // The order of this array is the field order of the line and has to agree with the field
    // indexes that showline uses. The numbers passed along are the defaults for edits without an
    // integer, such as 10 yen per 180 seconds for the daytime rate.
    const std::string fields[ServiceFieldCount] = {
        rasentriescbox->currentText().toStdString(),
        TextOf(usernameedit),
        TextOf(passwordedit),
        TextOf(telnumberedit),
        IntegerOf(teldaychargecountedit, 10),
        IntegerOf(teldaychargetimeedit, 180),
        IntegerOf(televeningchargecountedit, 10),
        IntegerOf(televeningchargetimeedit, 180),
        IntegerOf(telnightchargecountedit, 10),
        IntegerOf(telnightchargetimeedit, 240),
        std::to_string(telfixedchargetypecbox->currentIndex()),
        IntegerOf(providerbasicchargeedit, 0),
        minutes,
        IntegerOf(provideradditionalchargecountedit, 10),
        IntegerOf(provideradditionalchargetimeedit, 180),
        std::to_string(telspecialchargetypecbox->currentIndex()),
        IntegerOf(providerlimitbilledit, 0), // "無制限" is no integer and gives 0
    };
    std::string line = fields[0];
    // Empty fields still get their comma, so every later field keeps its position.
    for (int i = 1; i < ServiceFieldCount; ++i) {
        line += "," + fields[i];
    }
    return line;
}

// Looks for the first text that cannot go into the line and returns the message, the control to
// correct and the page it is on. A result whose control is null means that nothing was found. The
// numeric edits need no check here, because IntegerOf reduces them to plain integers or defaults.
Tattributewizardform::tforbidden Tattributewizardform::refusal() const {
    const QString entry = rasentriescbox->currentText();
    // The name comes from the dial layer; it can only be mended there.
    const auto entryrefused = [this](const std::string& problem, const char* why) {
        return tforbidden{"エントリ「" + problem + "ため、このエントリは使用できません。\n" + why +
                              "\nダイヤルアップの設定でエントリの名前を変更するか、別のエントリを"
                              "選択して下さい。",
                          rasentriescbox, EntryPage};
    };
    if (const char* c = FirstForbidden(entry)) {
        return entryrefused(entry.toStdString() + "」の名前に" + c + "が含まれている",
                            WhyForbidden);
    }
    // The size is that of the UTF-8 text, and a name of exactly the limit still passes.
    if (entry.toStdString().size() > kMaxServiceTextBytes) {
        // Named by its beginning: the whole name would fill the box.
        return entryrefused(entry.left(kShownEntryCharacters).toStdString() + "…」の名前は" +
                                std::to_string(kMaxServiceTextBytes) + "バイトを超えている",
                            WhyTooLong);
    }
    struct Field {
        const char* name;
        QLineEdit* edit;
        std::size_t limit;
        int page;
    };
    // One problem is reported per attempt, in this order. A bad user name hides a bad password
    // until the next confirmation.
    for (const Field& field :
         {Field{"ユーザー名", usernameedit, kMaxServiceTextBytes, LoginPage},
          Field{"パスワード", passwordedit, kMaxServiceTextBytes, LoginPage},
          Field{"リダイヤル番号", telnumberedit, kMaxTelNumberBytes, EntryPage}}) {
        // The lambda refers to the loop's current field, so it must not be kept beyond this round.
        const auto refused = [&field](const std::string& problem, const char* why) {
            return tforbidden{std::string("「") + field.name + "」" + problem + "\n" + why +
                                  "\n「" + field.name + "」を修正して下さい。",
                              field.edit, field.page};
        };
        // Counted in UTF-8, so ten full-width characters make 30 bytes even though the edit's own
        // limit counts them as ten.
        const std::size_t bytes = TextOf(field.edit).size();
        if (const char* c = FirstForbidden(field.edit->text())) {
            return refused(std::string("に") + c + "が含まれています。", WhyForbidden);
        }
        if (bytes > field.limit) {
            return refused("は" + std::to_string(field.limit) + "バイトまでです（現在" +
                               std::to_string(bytes) + "バイト）。",
                           WhyTooLong);
        }
    }
    return {};
}

// Replaces the dialog's normal confirmation. The base accept, which closes the dialog, is called
// only when refusal finds nothing; otherwise the dialog stays open and the user's input is kept.
void Tattributewizardform::accept() {
    const tforbidden forbidden = refusal();
    if (forbidden.control == nullptr) {
        WizardForm::accept();
        return;
    }
    // The page is switched before the box opens, so the field in question is already showing
    // behind the message.
    SetPageIndex(forbidden.page);
    QMessageBox box(QMessageBox::Warning, U(WindowCaption),
                    QString::fromStdString(forbidden.message), QMessageBox::Ok, this);
    box.setObjectName("forbiddencharacterbox");
    box.exec();
    // The modal box holds the focus while it is open, so the control gets it only after the box
    // has closed.
    forbidden.control->setFocus(Qt::OtherFocusReason);
}

// Returns the edited line, or an empty string both for a line that cannot be read and for a
// cancelled dialog, so a caller cannot tell these two apart by the result. A confirmed line is
// never empty, since it contains at least its commas. The form is local, so the result is read
// before it is destroyed.
std::string EditServiceElement(tmainwindowaccess& main, const std::string& profilefolder,
                               const std::string& line, QWidget* parent) {
    Tattributewizardform form(main, profilefolder, parent);
    if (!form.showline(line)) {
        ShowErrorBox(parent, ApplicationTitle(), ComponentName(&form));
        return {};
    }
    // Created only once the line has been shown, and kept until the function returns, so it spans
    // the whole modal run.
    const tstayontopoff off(main);
    return form.exec() == QDialog::Accepted ? form.resultline() : std::string();
}

} // namespace zimo
