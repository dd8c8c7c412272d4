/*
 * Runs a TypeaheadField through typing, Enter, focus changes, mouse picks and panel placement,
 * with every test run once for each of two presets. Keys go to the window and land in the focused
 * field, whose query filters a small list of names; a pick or a submitted text comes back through
 * signals that the fixture records. The delay before the list closes after losing focus is driven
 * by a fake clock, which moves only when a test advances it.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/widgets/input/typeahead_field.h"
#include "presentation/widgets/input/typeahead_options_model.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Names that hold the query, in list order; a status line while nothing
// matches, when one is given.
class NamesOptions final : public TypeaheadOptionsModel {
public:
    NamesOptions(QStringList names, QString noMatch, QObject *parent)
        : TypeaheadOptionsModel(parent), m_names(std::move(names)), m_noMatch(std::move(noMatch)) {}

    // Matches anywhere in the name and ignores case: "alu" keeps the two Alumínio names, "a" keeps
    // three (all but Ferro), and an empty query would keep all four.
    void search(const QString &query) override {
        // The rows may change only between the begin and end calls, or an attached view would keep
        // indexes to rows that are gone.
        beginResetModel();
        m_rows.clear();
        for (const QString &name : std::as_const(m_names)) {
            if (name.contains(query, Qt::CaseInsensitive)) {
                m_rows.append(name);
            }
        }
        endResetModel();
    }
    void clear() override {
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }
    // Remembers the name before returning it, because the fixture's handler for the chosen signal
    // reads it from here. The row must exist, as at() does not accept an index out of range.
    QString choose(int row) override {
        chosen = m_rows.at(row);
        return chosen;
    }
    // Returned whatever the rows are; an empty text means that no status line is wanted, and the
    // panel then stays closed when nothing matches.
    QString statusText() const override { return m_noMatch; }
    int rowCount(const QModelIndex &parent = {}) const override {
        // A flat list: only the invisible root has rows, so a valid parent reports none.
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) {
            return {};
        }
        if (role == Qt::DisplayRole) {
            return m_rows.at(index.row());
        }
        if (role == kSubtitleRole) {
            return QStringLiteral("subtitle of ") + m_rows.at(index.row());
        }
        return {};
    }

    QString chosen;

private:
    QStringList m_names;
    QString m_noMatch;
    QStringList m_rows;
};

// The two ways the field is used: the first option taken by Enter or by
// leaving for the next field, a click, a raised list as high as its rows; or
// every Enter handed to the owner, a press, a flat list at its full height.
struct Preset {
    TypeaheadField::Behaviour behaviour;
    TypeaheadField::Look look;
    QString noMatch;
};

// The two presets also differ in how long the list stays after the focus is lost, 500 ms here and
// 400 ms below, so the tests show that the value is taken from the behaviour.
const Preset kTakesFirst{{.enterTakesFirstOption = true,
                          .moveFocusOnSubmit = true,
                          .leavingTakesFirstOption = true,
                          .keepOpenAfterBlur = 500ms,
                          .pickOnPress = false},
                         {.panelName = QStringLiteral("raisedPanel"),
                          .panelStyleSheet = {},
                          .listName = {},
                          .raised = true,
                          .uniformRows = false},
                         QStringLiteral("Nada encontrado")};
const Preset kHandsTextOut{{.enterTakesFirstOption = false,
                            .moveFocusOnSubmit = false,
                            .leavingTakesFirstOption = false,
                            .keepOpenAfterBlur = 400ms,
                            .pickOnPress = true},
                           {.panelName = QStringLiteral("flatPanel"),
                            .panelStyleSheet = {},
                            .listName = QStringLiteral("flatList"),
                            .raised = false,
                            .uniformRows = true},
                           {}};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Preset;
// it gives a readable parameter in failure messages.
void PrintTo(const Preset &preset, std::ostream *out) {
    *out << (preset.behaviour.enterTakesFirstOption ? "takes the first option" : "hands the text out");
}

// The field at the top of a window over a fake clock, the next text field and
// a button under it; what the field emits is recorded.
class TypeaheadFieldTest : public ::testing::TestWithParam<Preset> {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        host->resize(500, 600);
        auto *layout = new QVBoxLayout(host.get());
        above = new QWidget(host.get());
        // Takes no room at first; the geometry test raises its height later to push the field
        // towards the window's bottom.
        above->setFixedHeight(0);
        layout->addWidget(above);
        field = new TypeaheadField(GetParam().behaviour, GetParam().look, host.get());
        // Owned by the field, so the raw pointer is good for as long as the field lives.
        options = new NamesOptions({"Alumínio bloco", "Alumínio chaparia", "Ferro", "Latão"}, GetParam().noMatch,
                                   field);
        field->setModel(options);
        layout->addWidget(field);
        next = new QLineEdit(host.get());
        layout->addWidget(next);
        button = new QPushButton(QStringLiteral("Adicionar"), host.get());
        layout->addWidget(button);
        layout->addStretch(1);
        // The signal is used without arguments; the name comes from the model, which has to have
        // run choose() by then.
        QObject::connect(field, &TypeaheadField::chosen, host.get(), [this] { chosen.append(options->chosen); });
        QObject::connect(field, &TypeaheadField::submitted, host.get(),
                         [this](const QString &text) { submitted.append(text); });
        host->show();
        host->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(host.get()));
        field->lineEdit()->setFocus();
        // Typing goes through the window to whatever has the focus, so a test must not start
        // before the field has it.
        ASSERT_TRUE(waitUntil([this] { return field->lineEdit()->hasFocus(); }));
    }
    // Destroys the widgets while the fake clock is still installed and the lists their handlers
    // write to still exist; those lists are declared after the window and would otherwise be
    // destroyed before it.
    void TearDown() override { host.reset(); }

    void type(const QString &text) { typeThroughWindow(host.get(), text); }
    bool takesFirst() const { return GetParam().behaviour.enterTakesFirstOption; }

    FakeClock clock;
    ScopedClock installed{&clock};
    std::unique_ptr<QWidget> host;
    QWidget *above = nullptr;
    TypeaheadField *field = nullptr;
    NamesOptions *options = nullptr;
    QLineEdit *next = nullptr;
    QPushButton *button = nullptr;
    QStringList chosen;
    QStringList submitted;
};

TEST_P(TypeaheadFieldTest, EnterTakesTheFirstOptionOrHandsTheTextOut) {
    type(QStringLiteral("alu"));
    ASSERT_TRUE(waitUntil([this] { return field->isPanelVisible(); }));
    pressKeyThroughWindow(host.get(), Qt::Key_Return);
    if (takesFirst()) {
        EXPECT_EQ(chosen, QStringList{"Alumínio bloco"});
        EXPECT_TRUE(submitted.isEmpty());
        EXPECT_EQ(field->text(), QStringLiteral("Alumínio bloco"));
        EXPECT_EQ(field->lineEdit()->cursorPosition(), field->text().size());
        // The text put in by a pick does not count as a query, so it starts no new search.
        EXPECT_TRUE(field->query().isEmpty());
        EXPECT_TRUE(next->hasFocus()) << "on to the next field";
        EXPECT_TRUE(waitUntil([this] { return !field->isPanelVisible(); }));
    } else {
        EXPECT_TRUE(chosen.isEmpty());
        EXPECT_EQ(submitted, QStringList{"alu"});
        EXPECT_TRUE(field->lineEdit()->hasFocus());
        EXPECT_TRUE(field->isPanelVisible()) << "the owner decides what the text means";
    }

    // Without an option both hand the text out.
    field->lineEdit()->setFocus();
    // The field still holds "Alumínio bloco" or "alu", depending on the preset; selecting it makes
    // the typed text replace it instead of adding to it.
    field->lineEdit()->selectAll();
    type(QStringLiteral("zinco"));
    // Drops the "alu" that one preset has already handed out, so only the second Enter is
    // compared.
    submitted.clear();
    pressKeyThroughWindow(host.get(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringList{"zinco"});
    // The count is unchanged from the first half: one earlier pick, or none.
    EXPECT_EQ(chosen.size(), takesFirst() ? 1 : 0);
}

TEST_P(TypeaheadFieldTest, LeavingForAnotherTextFieldAndTheListOutlivingTheFocus) {
    type(QStringLiteral("ferr"));
    ASSERT_TRUE(waitUntil([this] { return field->isPanelVisible(); }));
    // Moving to another text field takes the first option in one preset; in the other it takes
    // nothing and leaves the list open.
    next->setFocus(Qt::TabFocusReason);
    pumpEvents();
    if (takesFirst()) {
        EXPECT_EQ(chosen, QStringList{"Ferro"});
        EXPECT_TRUE(waitUntil([this] { return !field->isPanelVisible(); }));
        field->lineEdit()->setFocus();
        // The pick left "Ferro" in the field, and new keys would be added to it.
        field->clear();
        type(QStringLiteral("alu"));
        ASSERT_TRUE(waitUntil([this] { return field->isPanelVisible(); }));
        button->setFocus(Qt::MouseFocusReason);  // not a text field: nothing is taken
        pumpEvents();
    }
    // Both presets arrive here in the same state, with an open list and a field without focus;
    // only the number of earlier picks differs, one or none.
    const int before = static_cast<int>(chosen.size());
    const std::chrono::milliseconds keep = GetParam().behaviour.keepOpenAfterBlur;
    EXPECT_TRUE(field->isPanelVisible()) << "still there for a press on it";
    // Checks the exact limit: with 500 ms the list is still open at 499 and closes at 500.
    clock.advance(keep - 1ms);
    pumpEvents();
    EXPECT_TRUE(field->isPanelVisible());
    clock.advance(1ms);
    EXPECT_TRUE(waitUntil([this] { return !field->isPanelVisible(); }));
    // Closing by timeout takes no option.
    EXPECT_EQ(chosen.size(), before);
}

TEST_P(TypeaheadFieldTest, ARowIsTakenOnThePressOrOnTheClick) {
    type(QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([this] { return field->isPanelVisible(); }));
    QListView *list = field->optionsList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model()->rowCount(), 3);
    // visualRect is in viewport coordinates, which is why the mouse events below go to the
    // viewport and not to the list itself.
    const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(chosen.size(), GetParam().behaviour.pickOnPress ? 1 : 0);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, second);
    // Exactly one pick in both presets: where the press has already taken the row, the release
    // must not take it again.
    EXPECT_EQ(chosen, QStringList{"Alumínio chaparia"});
    EXPECT_EQ(field->text(), QStringLiteral("Alumínio chaparia"));
    EXPECT_TRUE(field->lineEdit()->hasFocus()) << "the list never takes the focus";
    EXPECT_TRUE(waitUntil([this] { return !field->isPanelVisible(); }));
}

TEST_P(TypeaheadFieldTest, NoMatchShowsTheStatusLineOrNoList) {
    type(QStringLiteral("zin"));
    pumpEvents();
    if (GetParam().noMatch.isEmpty()) {
        EXPECT_FALSE(field->isPanelVisible());
        return;
    }
    ASSERT_TRUE(waitUntil([this] { return field->isPanelVisible(); }));
    auto *status = field->panel()->findChild<QLabel *>();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), GetParam().noMatch);
    // The panel is open for the status line alone, with the list inside it hidden.
    EXPECT_FALSE(field->optionsList()->isVisible());

    // Clearing the field from outside closes it and forgets the query.
    field->clear();
    EXPECT_TRUE(field->query().isEmpty());
    EXPECT_TRUE(waitUntil([this] { return !field->isPanelVisible(); }));
}

TEST_P(TypeaheadFieldTest, TheListHangsUnderTheFieldWithinItsLimits) {
    type(QStringLiteral("alu"));
    ASSERT_TRUE(waitUntil([this] { return field->isPanelVisible(); }));
    QLineEdit *line = field->lineEdit();
    // Expressed in the window's coordinates, the same ones the panel's geometry is compared in.
    const QPoint fieldBottomLeft = line->mapTo(host.get(), QPoint(0, line->height()));
    const QRect panel = field->panel()->geometry();
    EXPECT_EQ(panel.left(), fieldBottomLeft.x());
    EXPECT_EQ(panel.top(), fieldBottomLeft.y() + TypeaheadField::kPanelGap);
    EXPECT_EQ(panel.width(), line->width());
    const int space = host->height() - fieldBottomLeft.y() - TypeaheadField::kPanelBottomMargin;
    EXPECT_EQ(field->overlayMaxHeight(), space);
    if (GetParam().look.uniformRows) {
        // Two matching rows do not shrink this list; it fills the space down to the bottom margin.
        EXPECT_EQ(panel.height(), space) << "at its full height";
    } else {
        const QListView *list = field->optionsList();
        EXPECT_EQ(panel.height(), list->sizeHintForRow(0) + list->sizeHintForRow(1) + 2) << "as high as its rows";
    }

    // A limit caps it; near the window's bottom it still gets 120 pixels.
    field->setPanelHeightLimit(150);
    EXPECT_EQ(field->overlayMaxHeight(), 150);
    above->setFixedHeight(host->height() - 60);
    // The layout moves the field only once events are handled, hence the wait. The window's height
    // is read anew at each check, since the layout may enlarge the window to fit its contents.
    ASSERT_TRUE(waitUntil([&] { return line->mapTo(host.get(), QPoint(0, line->height())).y() > host->height() - 128; }));
    // The minimum wins over the smaller space that is left, so the list stays usable; the limit of
    // 150 is still set but lies above it.
    EXPECT_EQ(field->overlayMaxHeight(), TypeaheadField::kMinimumPanelHeight);
}

INSTANTIATE_TEST_SUITE_P(Presets, TypeaheadFieldTest, ::testing::Values(kTakesFirst, kHandsTextOut),
                         [](const ::testing::TestParamInfo<Preset> &info) {
                             // Becomes the suffix of the test names, so it must be unique for each
                             // preset and hold no spaces, unlike the text from PrintTo.
                             return info.param.behaviour.enterTakesFirstOption ? std::string("TakesFirst")
                                                                               : std::string("HandsTextOut");
                         });

}  // namespace
