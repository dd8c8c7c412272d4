#include "async_helpers.h"
#include "feedback_recorder.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_quantidade_helper.h"
#include "utils/preferences/balanca_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QLineEdit>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class BalancaQuantityFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        BalancaConfig scale;
        scale.id = QStringLiteral("s");
        scale.nome = QStringLiteral("Plataforma");
        runTask(BalancaPreferences::upsert(scale));
        m_field = std::make_unique<BalancaQuantityField>();
        m_helper = std::make_unique<BalancaQuantidadeHelper>(
            m_field->campo(), [](double peso) { return QString::number(peso, 'f', 2).replace(u'.', u','); });
        m_field->setLink(m_helper.get());
        m_field->resize(300, 60);
    }

    void start(SalesManualAndScaleEntryStyle style) {
        runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manualAndScale));
        runTask(SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(style));
        runTask(m_helper->iniciar([this] { m_field->refresh(); }));
        runTask(m_helper->iniciarLeituraContinuaMaterial([] { return true; }, [this] { m_field->refresh(); }));
        m_field->show();
        m_field->activateWindow();
        m_field->lineEdit()->setFocus();
        ASSERT_TRUE(waitUntil([this] { return m_helper->focado(); }));
    }

    // The scale holds 12.5 kg with its stable status for 2 s.
    void holdStableWeight() {
        BalancaPesoEstavelTracker &tracker = BalancaPesoAoVivoHub::instancia().tracker();
        for (int i = 0; i <= 21; ++i) {
            tracker.registrarLeitura(true, 12.5);
            m_clock.advance(100ms);
        }
        ASSERT_TRUE(tracker.pesoEstavelParaExibicao());
    }

    FakeClock m_clock;
    ScopedClock m_installed{&m_clock};
    std::unique_ptr<BalancaQuantityField> m_field;
    std::unique_ptr<BalancaQuantidadeHelper> m_helper;
};

}  // namespace

TEST_F(BalancaQuantityFieldTest, F6FillsTheFocusedFieldWithTheStableWeight) {
    start(SalesManualAndScaleEntryStyle::emptyUntilF6);
    EXPECT_FALSE(m_field->lineEdit()->isReadOnly());
    EXPECT_EQ(m_field->lineEdit()->placeholderText(), QStringLiteral("Digite ou F6 para peso da balanca"));
    holdStableWeight();
    EXPECT_TRUE(m_field->text().isEmpty());

    pressKey(m_field->lineEdit(), Qt::Key_F6);
    ASSERT_TRUE(waitUntil([this] { return m_field->text() == QStringLiteral("12,50"); }));
    EXPECT_FALSE(m_helper->deveTarjaQuantidadeManualNaCaptura());
}

TEST_F(BalancaQuantityFieldTest, InFocusLiveScaleTheFirstF6FreesTheFieldForTyping) {
    start(SalesManualAndScaleEntryStyle::focusLiveScale);
    EXPECT_TRUE(m_field->lineEdit()->isReadOnly());
    EXPECT_EQ(m_field->lineEdit()->placeholderText(), QStringLiteral("Peso da balanca (F6 para entrada manual)"));

    pressKey(m_field->lineEdit(), Qt::Key_F6);
    EXPECT_TRUE(m_helper->liberado());
    EXPECT_FALSE(m_field->lineEdit()->isReadOnly());
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, BalancaQuantityField::kEntradaLiberada);
    typeText(m_field->lineEdit(), QStringLiteral("7"));
    EXPECT_EQ(m_field->text(), QStringLiteral("7"));
    EXPECT_TRUE(m_helper->deveTarjaQuantidadeManualNaCaptura());
}

TEST_F(BalancaQuantityFieldTest, EnterSubmitsTheTypedText) {
    start(SalesManualAndScaleEntryStyle::emptyUntilF6);
    QString submitted;
    m_field->setSubmitCallback([&](const QString &text) { submitted = text; });
    typeText(m_field->lineEdit(), QStringLiteral("3,5"));
    pressKey(m_field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(submitted, QStringLiteral("3,5"));
}
