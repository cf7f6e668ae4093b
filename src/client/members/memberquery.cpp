/*
 * Builds the advanced member query dialog. Each condition is a checkbox paired with one or more
 * inputs, and those inputs stay disabled until the box is ticked. input() reads only the ticked
 * rows into a MemberQueryInput and leaves every unticked one as an empty optional. query() checks
 * the birthday bounds, passes the input and the caller's base statement to memberQuerySql, loads
 * the result into the caller's dataset through Select_SQL and accepts. execMemberQuery runs the
 * dialog modally and returns true only on acceptance; the dataset is held by reference, so it must
 * outlive the dialog.
 */
#include "memberquery.h"

#include "shell/fields/numberedits.h"
#include "shell/gateway.h"
#include "shell/messagebox.h"
#include "shell/publicroutines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vs::client {

namespace {

// The comparison operator for the numeric rows; numberIf copies its current text into the
// condition, so these item texts are what reach the condition. Filling an empty combo makes ">"
// the current item.
QComboBox* operatorBox(QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->addItems({QStringLiteral(">"), QStringLiteral("<"), QStringLiteral("=")});
    return c;
}

// Money input for the consumption and balance rows, starting from a default-constructed Currency.
MoneyEdit* amountBox(QWidget* parent) {
    return new MoneyEdit(Currency(), parent);
}

// Whole-number input for the points and uses rows, with a sign allowed so negative values can be
// entered.
WholeNumberEdit* signedNumber(QWidget* parent) {
    auto* e = new WholeNumberEdit(parent);
    e->setSignAllowed(true);
    return e;
}

// Spin box for one birthday month or day; the ranges include 0, and query() later refuses any pair
// for which birthdayBound gives an empty string.
QSpinBox* numberBox(QWidget* parent, int low, int high) {
    auto* s = new QSpinBox(parent);
    s->setRange(low, high);
    return s;
}

// Packs the widgets left to right and then adds a stretch, so each keeps its natural width and the
// row hugs the left edge of its grid cell.
QHBoxLayout* row(const QList<QWidget*>& widgets) {
    auto* r = new QHBoxLayout;
    for (QWidget* w : widgets)
        r->addWidget(w);
    r->addStretch();
    return r;
}

// Yields the text whenever the box is ticked, even when that text is empty. An unticked box yields
// nullopt, so that row adds no condition.
std::optional<QString> textIf(const QCheckBox* box, const QString& text) {
    return box->isChecked() ? std::optional<QString>(text) : std::nullopt;
}

// Pairs the operator's text with the value string, for example ">" and "100.00", but only when the
// box is ticked.
std::optional<NumberCondition> numberIf(const QCheckBox* box, const QComboBox* op, const QString& value) {
    if (!box->isChecked()) return std::nullopt;
    return NumberCondition{op->currentText(), value};
}

// An empty result marks an invalid month and day pair; query() checks for exactly that before
// building the statement.
QString birthdayPair(const QSpinBox* month, const QSpinBox* day) {
    return birthdayBound(month->value(), day->value());
}

} // namespace

TF_M_Query::TF_M_Query(DataSet& members, const QString& baseSql, QWidget* parent)
    : QDialog(parent), members_(members), baseSql_(baseSql) {
    setObjectName(QStringLiteral("F_M_Query"));
    setWindowTitle(QStringLiteral("高级查询"));
    const auto check = [this](const char* text) { return new QCheckBox(QString::fromUtf8(text), this); };
    CK_Card = check("会员卡号");
    CK_Name = check("会员姓名");
    CK_Sex = check("性别");
    CK_Level = check("折扣卡");
    CK_Stored = check("储值卡");
    CK_Count = check("计次卡");
    CK_Joined = check("加入日期");
    CK_Birthday = check("出生日期");
    CK_Consume = check("累计消费");
    CK_Points = check("会员积分");
    CK_Balance = check("卡内余额");
    CK_Uses = check("剩余次数");
    CK_Tel = check("联系电话");
    CK_Address = check("联系地址");
    CK_Credentials = check("证件号码");
    CK_State = check("会员状态");
    CK_Branch = check("所属分店");
    CK_Child = check("子卡号");

    Edit_Card = new QLineEdit(this);
    Edit_Name = new QLineEdit(this);
    Edit_Tel = new QLineEdit(this);
    Edit_Address = new QLineEdit(this);
    Edit_Credentials = new QLineEdit(this);
    Edit_Child = new QLineEdit(this);
    Combo_Sex = new QComboBox(this);
    Combo_Sex->addItems({QStringLiteral("男"), QStringLiteral("女")});
    Combo_Level = new QComboBox(this);
    Combo_Stored = new QComboBox(this);
    Combo_Count = new QComboBox(this);
    Combo_State = new QComboBox(this);
    Combo_State->addItems({QStringLiteral("可用"), QStringLiteral("禁用")});
    Combo_Branch = new QComboBox(this);
    // The three card-type lists are filled from their stored names; the loop below then selects
    // the first entry, or no entry (-1) when a list came back empty.
    Load_C_R_Name(Combo_Level);
    Load_C_B_Name(Combo_Stored);
    Load_C_D_Name(Combo_Count);
    // Load_Chain fills branchIds_ alongside the branch names, but input() uses only the branch
    // name text.
    Load_Chain(Combo_Branch, branchIds_);
    for (QComboBox* c : {Combo_Level, Combo_Stored, Combo_Count, Combo_Branch})
        c->setCurrentIndex(c->count() ? 0 : -1);
    // The join-date range starts at one month before today and ends today.
    const QDate today = QDate::currentDate();
    Date_From = new QDateEdit(today.addMonths(-1), this);
    Date_To = new QDateEdit(today, this);
    for (QDateEdit* d : {Date_From, Date_To}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    Spin_Month1 = numberBox(this, 0, 12);
    Spin_Day1 = numberBox(this, 0, 31);
    Spin_Month2 = numberBox(this, 0, 12);
    Spin_Day2 = numberBox(this, 0, 31);
    Op_Consume = operatorBox(this);
    Op_Points = operatorBox(this);
    Op_Balance = operatorBox(this);
    Op_Uses = operatorBox(this);
    Edit_Consume = amountBox(this);
    Edit_Balance = amountBox(this);
    Edit_Points = signedNumber(this);
    Edit_Uses = signedNumber(this);

    const auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto* grid = new QGridLayout;
    int line = 0;
    // Captures line by reference and advances it on each call, so the grid rows appear in the same
    // order as the add calls below.
    const auto add = [&](QCheckBox* box, QHBoxLayout* inputs) {
        grid->addWidget(box, line, 0);
        grid->addLayout(inputs, line, 1);
        ++line;
    };
    add(CK_Card, row({Edit_Card}));
    add(CK_Name, row({Edit_Name}));
    add(CK_Sex, row({Combo_Sex}));
    add(CK_Level, row({Combo_Level}));
    add(CK_Stored, row({Combo_Stored}));
    add(CK_Count, row({Combo_Count}));
    add(CK_Joined, row({Date_From, label("至"), Date_To}));
    add(CK_Birthday, row({Spin_Month1, label("月"), Spin_Day1, label("日"), label("至"), Spin_Month2,
                          label("月"), Spin_Day2, label("日")}));
    add(CK_Consume, row({Op_Consume, Edit_Consume}));
    add(CK_Points, row({Op_Points, Edit_Points}));
    add(CK_Balance, row({Op_Balance, Edit_Balance}));
    add(CK_Uses, row({Op_Uses, Edit_Uses}));
    add(CK_Tel, row({Edit_Tel}));
    add(CK_Address, row({Edit_Address}));
    add(CK_Credentials, row({Edit_Credentials}));
    add(CK_State, row({Combo_State}));
    add(CK_Branch, row({Combo_Branch}));
    add(CK_Child, row({Edit_Child}));
    for (QLineEdit* e : {Edit_Card, Edit_Name, Edit_Tel, Edit_Address, Edit_Credentials, Edit_Child})
        e->setMinimumWidth(220);

    // Every checkbox is bound to the inputs of its own row; until it is ticked, those inputs are
    // disabled and cannot be edited.
    bind(CK_Card, {Edit_Card});
    bind(CK_Name, {Edit_Name});
    bind(CK_Sex, {Combo_Sex});
    bind(CK_Level, {Combo_Level});
    bind(CK_Stored, {Combo_Stored});
    bind(CK_Count, {Combo_Count});
    bind(CK_Joined, {Date_From, Date_To});
    bind(CK_Birthday, {Spin_Month1, Spin_Day1, Spin_Month2, Spin_Day2});
    bind(CK_Consume, {Op_Consume, Edit_Consume});
    bind(CK_Points, {Op_Points, Edit_Points});
    bind(CK_Balance, {Op_Balance, Edit_Balance});
    bind(CK_Uses, {Op_Uses, Edit_Uses});
    bind(CK_Tel, {Edit_Tel});
    bind(CK_Address, {Edit_Address});
    bind(CK_Credentials, {Edit_Credentials});
    bind(CK_State, {Combo_State});
    bind(CK_Branch, {Combo_Branch});
    bind(CK_Child, {Edit_Child});

    btnQuery = new QPushButton(QStringLiteral("查询"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    // With autoDefault off, pressing Enter inside an input does not click Query or Exit.
    btnQuery->setAutoDefault(false);
    btnExit->setAutoDefault(false);
    connect(btnQuery, &QPushButton::clicked, this, &TF_M_Query::query);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnQuery);
    buttons->addWidget(btnExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

// Disables the inputs at once. Ticking the box enables them and moves focus to the first one;
// unticking disables them again. Every caller passes at least one input, which first() requires.
void TF_M_Query::bind(QCheckBox* box, const QList<QWidget*>& inputs) {
    for (QWidget* w : inputs)
        w->setEnabled(false);
    connect(box, &QCheckBox::toggled, this, [inputs](bool on) {
        for (QWidget* w : inputs)
            w->setEnabled(on);
        if (on) inputs.first()->setFocus();
    });
}

MemberQueryInput TF_M_Query::input() const {
    MemberQueryInput in;
    in.cardNo = textIf(CK_Card, Edit_Card->text());
    in.name = textIf(CK_Name, Edit_Name->text());
    in.sex = textIf(CK_Sex, Combo_Sex->currentText());
    // An empty type list selects nothing: the condition then asks for an empty name.
    in.level = textIf(CK_Level, Combo_Level->currentText());
    in.storedType = textIf(CK_Stored, Combo_Stored->currentText());
    in.countType = textIf(CK_Count, Combo_Count->currentText());
    // Both dates are taken as shown, with no check that the start comes before the end.
    if (CK_Joined->isChecked()) in.joined = std::pair{Date_From->date(), Date_To->date()};
    if (CK_Birthday->isChecked())
        in.birthday = std::pair{birthdayPair(Spin_Month1, Spin_Day1), birthdayPair(Spin_Month2, Spin_Day2)};
    in.consume = numberIf(CK_Consume, Op_Consume, plainAmount(Edit_Consume->value()));
    in.points = numberIf(CK_Points, Op_Points, QString::number(Edit_Points->value()));
    in.balance = numberIf(CK_Balance, Op_Balance, plainAmount(Edit_Balance->value()));
    in.uses = numberIf(CK_Uses, Op_Uses, QString::number(Edit_Uses->value()));
    in.tel = textIf(CK_Tel, Edit_Tel->text());
    in.address = textIf(CK_Address, Edit_Address->text());
    in.credentials = textIf(CK_Credentials, Edit_Credentials->text());
    // The state is passed as the combo index: 0 for 可用, 1 for 禁用.
    if (CK_State->isChecked()) in.state = Combo_State->currentIndex();
    in.branch = textIf(CK_Branch, Combo_Branch->currentText());
    // Only the child card number is trimmed; the other text conditions are passed exactly as
    // typed.
    in.childCard = textIf(CK_Child, Edit_Child->text().trimmed());
    return in;
}

// Both birthday bounds must be valid. The first invalid one shows an error, takes focus to its
// month box, and returns without running any query.
void TF_M_Query::query() {
    if (CK_Birthday->isChecked()) {
        const std::pair<QSpinBox*, QSpinBox*> pairs[] = {{Spin_Month1, Spin_Day1}, {Spin_Month2, Spin_Day2}};
        for (const auto& [month, day] : pairs) {
            if (!birthdayPair(month, day).isEmpty()) continue;
            ui::MessageBox::show(this, QStringLiteral("错误"), QStringLiteral("请输入正确的会员生日！"),
                                 QMessageBox::Critical, QMessageBox::Ok);
            month->setFocus();
            return;
        }
    }
    // Accepting closes the dialog with Accepted, which execMemberQuery reports to the caller as
    // true.
    Select_SQL(memberQuerySql(baseSql_, input()), members_);
    accept();
}

// The dialog lives on the stack for the length of the modal run, so the caller's dataset is
// refilled only while this call is running.
bool execMemberQuery(QWidget* parent, DataSet& members, const QString& baseSql) {
    TF_M_Query dialog(members, baseSql, parent);
    return ui::Modal::exec(dialog) == QDialog::Accepted;
}

} // namespace vs::client
