// The shared title bar of the full-page screens: its back arrow, the widgets a
// screen adds at the right, and the bell after them.
#include "presentation/widgets/notifications/notification_bell.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;

// Follows one bar with all its parts: first the arrow's signal, then the place of a widget added
// after the bar is already shown.
TEST(ScreenTitleBarTest, TheBackArrowReportsItsClickAndTrailingWidgetsStandBeforeTheBell) {
    ScreenTitleBar bar({.title = QStringLiteral("Empresa"),
                        .objectName = QStringLiteral("demoTitleBar"),
                        .backToolTip = QStringLiteral("Voltar"),
                        .backObjectName = QStringLiteral("demoBack"),
                        .notificationBell = true});
    bar.resize(600, 56);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(bar.objectName(), "demoTitleBar");
    ASSERT_NE(bar.backButton(), nullptr);
    EXPECT_EQ(bar.backButton()->objectName(), "demoBack");
    EXPECT_EQ(bar.titleLabel()->text(), "Empresa");

    // The spy has to listen before the click, as it counts just the signals sent after it was
    // made.
    QSignalSpy back(&bar, &ScreenTitleBar::backClicked);
    QTest::mouseClick(bar.backButton(), Qt::LeftButton);
    EXPECT_EQ(back.count(), 1);

    // Made without a parent and handed to the bar, which puts it into its layout.
    auto *save = new QPushButton(QStringLiteral("Salvar"));
    bar.addTrailing(save);
    auto *layout = qobject_cast<QHBoxLayout *>(bar.layout());
    ASSERT_NE(layout, nullptr);
    const int saveAt = layout->indexOf(save);
    // A bell missing from the layout would give -1 and fail the check on its place below.
    const int bellAt = layout->indexOf(bar.findChild<NotificationBell *>());
    EXPECT_GT(saveAt, layout->indexOf(bar.titleLabel()));
    EXPECT_EQ(bellAt, saveAt + 1);
}

// Gives the title alone. The markup in it must stay visible as typed, so the label's format has to
// be plain text and not left to detection.
TEST(ScreenTitleBarTest, WithoutABackToolTipThereIsNoArrowAndTheTitleIsPlainText) {
    ScreenTitleBar bar({.title = QStringLiteral("<b>Balança</b>")});
    EXPECT_EQ(bar.backButton(), nullptr);
    // Neither an arrow nor another tool button may be left in the bar, not even a hidden one.
    EXPECT_EQ(bar.findChild<QToolButton *>(), nullptr);
    EXPECT_EQ(bar.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bar.findChild<NotificationBell *>(), nullptr);
}
