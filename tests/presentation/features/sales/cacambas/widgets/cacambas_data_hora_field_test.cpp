#include "async_helpers.h"
#include "scripted_date_picker.h"
#include "scripted_time_picker.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "presentation/features/sales/cacambas/widgets/cacambas_data_hora_field.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// The date-time field of the allocation dialogs: a tap asks a day, then a
// time, with the pickers' texts; what the person cancels decides what changes.
TEST(CacambasDataHoraField, ADayThenATimeAndWhatACancelKeeps) {
    auto &dias = putInScope<PtBrDatePicker, ScriptedDatePicker>();
    auto &horas = putInScope<PtBrTimePicker, ScriptedTimePicker>();
    const QDateTime inicio(QDate(2026, 3, 5), QTime(14, 30), Qt::LocalTime);
    CacambasDataHoraField field(u"Data de entrega"_s, inicio);
    field.resize(320, 80);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    EXPECT_EQ(field.textoMostrado(), u"05/03/2026 14:30"_s);
    QSignalSpy mudou(&field, &CacambasDataHoraField::valorChanged);

    // The day cancelled: nothing changes and no time is asked.
    dias.date = std::nullopt;
    clickThroughWindow(field.botao());
    ASSERT_TRUE(waitUntil([&] { return dias.asked == 1; }));
    EXPECT_EQ(horas.asked, 0);
    EXPECT_EQ(field.valor(), inicio);
    EXPECT_EQ(mudou.count(), 0);
    EXPECT_EQ(dias.offered, (QPair<QDate, QDate>{QDate(2020, 1, 1), QDate(2100, 1, 1)}));
    EXPECT_EQ(dias.shown, QDate(2026, 3, 5));
    ASSERT_EQ(dias.said.size(), 1);
    EXPECT_EQ(dias.said[0].helpText, u"Selecionar data"_s);
    EXPECT_EQ(dias.said[0].cancelText, u"Cancelar"_s);
    EXPECT_EQ(dias.said[0].confirmText, u"Confirmar"_s);

    // A day, and the time cancelled: the new day at the old hour and minute.
    dias.date = QDate(2026, 4, 10);
    horas.time = std::nullopt;
    clickThroughWindow(field.botao());
    ASSERT_TRUE(waitUntil([&] { return mudou.count() == 1; }));
    EXPECT_EQ(field.valor(), QDateTime(QDate(2026, 4, 10), QTime(14, 30), Qt::LocalTime));
    ASSERT_EQ(horas.shown.size(), 1);
    EXPECT_EQ(horas.shown[0], QTime(14, 30));
    EXPECT_EQ(horas.said[0].helpText, u"Selecionar horário"_s);

    // A day and a time.
    dias.date = QDate(2026, 4, 11);
    horas.time = QTime(7, 5);
    clickThroughWindow(field.botao());
    ASSERT_TRUE(waitUntil([&] { return mudou.count() == 2; }));
    EXPECT_EQ(field.valor(), QDateTime(QDate(2026, 4, 11), QTime(7, 5), Qt::LocalTime));
    EXPECT_EQ(field.textoMostrado(), u"11/04/2026 07:05"_s);
}

}  // namespace
