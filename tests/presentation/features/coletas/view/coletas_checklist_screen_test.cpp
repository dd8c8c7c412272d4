// The pre-trip checklist offscreen against the loopback fake service, ticks
// given by keys to the window: the mandatory marks, the checks sent, and a
// failed save that keeps what was ticked and typed.
#include "async_helpers.h"
#include "feedback_recorder.h"
#include "routed_window.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "presentation/features/coletas/state/coletas_checklist_rules.h"
#include "presentation/features/coletas/view/coletas_checklist_screen.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"

#include <QCheckBox>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using ChecklistTexts = ColetasChecklistTexts;

// The path is used to script, hold and count the request; the route is where the screen must still
// be after a refusal.
const QString kChecklist = u"/api/coletas/checklist"_s;
const QString kRotaChecklist = u"/coletas/checklist"_s;

// Unlike a form that each test opens itself, this screen is already open when SetUp ends, with
// nothing ticked. Tests tick, type and confirm through the window, then compare the request body
// with what the screen still shows.
class ColetasChecklistScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"T"_s, u"1007"_s);
        // The lasting answer is a success, so a refusal queued by a test hits one request and the
        // next one goes through.
        service.on("POST", kChecklist, FakeReply::json(QJsonObject{{"ok", true}}));
        window = std::make_unique<RoutedWindow>();
        window->router().addRoute({kRotaChecklist, u"coletas-checklist"_s, [this](const RouteMatch &) {
                                       screen = new ColetasChecklistScreen(AppScope::root());
                                       return static_cast<QWidget *>(screen.data());
                                   }});
        window->resize(480, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->router().push(kRotaChecklist);
        // The builder sets the pointer only when the route is shown, so it is checked before it is
        // used.
        ASSERT_TRUE(waitUntil([&] { return screen && screen->isVisible(); }));
    }

    void TearDown() override {
        // Destroys the page with its window, then runs the events that leaves behind before the
        // next test builds its own.
        window.reset();
        pumpEvents();
    }

    // Focus by a click, then Space as the driver ticks it.
    void tick(const QString &chave) {
        QCheckBox *box = screen->checkBox(chave);
        // Stops at a chave the screen has no box for, before the pointer is used.
        ASSERT_TRUE(box) << chave.toStdString();
        // The list can be taller than the window, and a click through the window only reaches what
        // is in view.
        scrollIntoView(box);
        const bool before = box->isChecked();
        clickThroughWindow(box);
        ASSERT_NE(box->isChecked(), before) << chave.toStdString();
        pressKeyThroughWindow(window.get(), Qt::Key_Space);
        ASSERT_EQ(box->isChecked(), before) << chave.toStdString();
        pressKeyThroughWindow(window.get(), Qt::Key_Space);
        ASSERT_NE(box->isChecked(), before) << chave.toStdString();
    }

    // Ticks the first count entries in the order of the rules' list, so count must not exceed its
    // size, which is six. The loop ends at the first tick that fails.
    void tickMandatory(int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_NO_FATAL_FAILURE(tick(checklistObrigatorios().at(i).chave));
        }
    }

    // Nothing is selected first, so the text is added to any notes already there.
    void typeNotes(const QString &text) {
        scrollIntoView(screen->observacoesField());
        clickThroughWindow(screen->observacoesField());
        typeThroughWindow(window.get(), text);
    }

    void confirm() {
        scrollIntoView(screen->confirmarButton());
        clickThroughWindow(screen->confirmarButton());
    }

    std::unique_ptr<RoutedWindow> window;
    QPointer<ColetasChecklistScreen> screen;
};

TEST_F(ColetasChecklistScreenTest, ShowsTheItemsUntickedWithTheMandatoryMarked) {
    EXPECT_EQ(screen->checkBox(u"cnh"_s)->text(), u"CNH válida (motorista) *"_s);
    EXPECT_EQ(screen->checkBox(u"extintor"_s)->text(), u"Extintor *"_s);
    EXPECT_EQ(screen->checkBox(u"lona"_s)->text(), u"Lona / cobertura"_s);
    EXPECT_TRUE(findLabel(screen, ChecklistTexts::kObrigatorios));
    EXPECT_TRUE(findLabel(screen, ChecklistTexts::kOpcionais));
    for (const QString &chave : screen->marcas().keys()) {
        EXPECT_FALSE(screen->checkBox(chave)->isChecked()) << chave.toStdString();
    }
    // Six mandatory and four optional items. The size also keeps the loop above from passing over
    // an empty map.
    EXPECT_EQ(screen->marcas().size(), 10);
}

TEST_F(ColetasChecklistScreenTest, FiveMandatoryMarksAreRefusedAndSendNothing) {
    ASSERT_NO_FATAL_FAILURE(tickMandatory(5));
    // With the optional item six boxes are ticked in all, so a rule that only counted ticks would
    // let this through; the sixth must be a mandatory one.
    ASSERT_NO_FATAL_FAILURE(tick(u"big_bags"_s));
    confirm();
    ASSERT_TRUE(waitUntil([] { return lastFeedback().has_value(); }));
    EXPECT_EQ(lastFeedback()->message, ChecklistTexts::kMarqueObrigatorios);
    // Gives a request sent by mistake time to show up before the count is read.
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.count("POST", kChecklist), 0);
    EXPECT_EQ(window->router().currentLocation(), kRotaChecklist);
}

TEST_F(ColetasChecklistScreenTest, SixMandatoryMarksSendTheTenChecksWithoutBlankNotesAndClose) {
    ASSERT_NO_FATAL_FAILURE(tickMandatory(6));
    // Notes of blanks only count as none, and their key is left out of the body.
    ASSERT_NO_FATAL_FAILURE(typeNotes(u"   "_s));
    confirm();
    ASSERT_TRUE(waitUntil([&] { return window->router().currentLocation() == u"/"_s; }));
    EXPECT_EQ(lastFeedback()->message, ChecklistTexts::kSalvo);
    ASSERT_EQ(service.count("POST", kChecklist), 1);
    const QJsonObject body = service.lastRequest("POST", kChecklist).json().toObject();
    EXPECT_FALSE(body.contains("observacoes"));
    // The code is the one saved with the test session, not something typed on this screen.
    EXPECT_EQ(body.value("codigo_cliente").toString(), u"1007"_s);
    const QJsonObject itens = body.value("itens").toObject();
    // The objects are compared whole, so an extra or a missing key fails too. Unticked items are
    // sent as false, and obrigatorios_ok goes along as an eleventh entry beside the ten checks.
    const QJsonObject esperado{{"cnh", true},       {"pneus", true},    {"luz_freio", true},
                               {"luzes", true},     {"oleo", true},     {"extintor", true},
                               {"big_bags", false}, {"paletes", false}, {"cintas", false},
                               {"lona", false},     {"obrigatorios_ok", true}};
    EXPECT_EQ(itens, esperado);
}

TEST_F(ColetasChecklistScreenTest, BusyWhileSendingAndAFailureKeepsTicksAndNotes) {
    ASSERT_NO_FATAL_FAILURE(tickMandatory(6));
    ASSERT_NO_FATAL_FAILURE(tick(u"lona"_s));
    ASSERT_NO_FATAL_FAILURE(typeNotes(u" pneu traseiro baixo "_s));
    // Held first so the disabled button can be seen, then answered with a 500.
    service.hold(kChecklist);
    service.refuseNext("POST", kChecklist, 500);
    confirm();
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kChecklist) == 1; }));
    EXPECT_FALSE(screen->confirmarButton()->isEnabled());
    service.release(kChecklist);
    ASSERT_TRUE(waitUntil([&] { return !screen->isSaving(); }));
    EXPECT_EQ(lastFeedback()->kind, QuarvFeedback::Kind::error);
    EXPECT_EQ(lastFeedback()->message, u"falha_simulada"_s);
    EXPECT_TRUE(screen->confirmarButton()->isEnabled());
    EXPECT_TRUE(screen->checkBox(u"lona"_s)->isChecked());
    EXPECT_TRUE(screen->checkBox(u"cnh"_s)->isChecked());
    // The field keeps the blanks as typed; only the text sent is trimmed.
    EXPECT_EQ(screen->observacoesField()->text(), u" pneu traseiro baixo "_s);
    EXPECT_EQ(service.lastRequest("POST", kChecklist).json().toObject().value("observacoes").toString(),
              u"pneu traseiro baixo"_s);

    // Sent again, it goes through.
    confirm();
    ASSERT_TRUE(waitUntil([&] { return window->router().currentLocation() == u"/"_s; }));
    // One refused and one accepted request: the same ticks and notes were enough to send again.
    EXPECT_EQ(service.count("POST", kChecklist), 2);
}

}  // namespace
