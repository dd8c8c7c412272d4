// The manual movement form offscreen: what the cashier sees of it once the
// amount is refused.
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/caixa/widgets/caixa_manual_movement_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace caixa_manual_movement_dialog_test {

using Texts = CaixaMovementTexts;

// Whether the whole widget is on the screen, nothing of it cut by a scroll
// area or by the dialog's edge.
bool wholeOnScreen(QWidget *widget) {
    return widget && widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect();
}

// The same question asked of the geometry alone, which also holds in the
// middle of a paint: the widget lies inside each of its ancestors up to its
// window.
bool insideEveryAncestor(QWidget *widget) {
    const QRect own = widget->rect();
    for (QWidget *outer = widget->parentWidget(); outer; outer = outer->parentWidget()) {
        const QRect mapped(widget->mapTo(outer, QPoint(0, 0)), own.size());
        if (!outer->rect().contains(mapped)) {
            return false;
        }
        if (outer->isWindow()) {
            break;
        }
    }
    return true;
}

// Watches every paint of a window and notes whether, at that moment, each of
// the fields was whole: a dialog that grows a turn of the loop after its error
// line shows paints once with its fields cut.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget *window, QList<QWidget *> fields) : m_fields(std::move(fields)) {
        window->installEventFilter(this);
        for (QWidget *child : window->findChildren<QWidget *>()) {
            child->installEventFilter(this);
        }
    }
    QStringList cutAtAPaint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && m_watching) {
            for (QWidget *field : m_fields) {
                if (field->isVisible() && !insideEveryAncestor(field) && !cutAtAPaint.contains(field->objectName())) {
                    cutAtAPaint << field->objectName();
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

public:
    bool m_watching = true;

private:
    QList<QWidget *> m_fields;
};

// The error line under "Valor" makes the form taller: the dialog grows with it
// at once, so every field, "Observação" last of all, stays whole on the screen,
// at every paint, with the program's face and with DejaVu Sans, for the short
// refusal and for the long one, which wraps.
TEST(CaixaManualMovementDialogTest, TheErrorLineHidesNoField) {
    const QList<CaixaManualMethod> methods{{u"pix"_s, u"PIX"_s}, {u"cartao"_s, u"Cartão"_s}};
    const QFont programFont = QApplication::font();
    QFont dejaVu = programFont;
    dejaVu.setFamilies({u"DejaVu Sans"_s});
    struct Case {
        const char *name;
        QFont font;
        QString typed;
        QString error;
    };
    const QList<Case> cases{
        {"program face, short", programFont, u"abc"_s, Texts::kManualInvalidAmount},
        {"program face, long", programFont, u"10.000.000,01"_s, Texts::kManualAmountTooLarge},
        {"DejaVu Sans, short", dejaVu, u"abc"_s, Texts::kManualInvalidAmount},
        {"DejaVu Sans, long", dejaVu, u"10.000.000,01"_s, Texts::kManualAmountTooLarge},
    };
    for (const Case &c : cases) {
        QApplication::setFont(c.font);
        for (const bool sessionOpen : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (sessionOpen ? ", session open" : ", session closed"));
            QWidget host;
            host.resize(1366, 768);
            host.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
            auto asking = askCaixaManualMovement(&host, false, methods, sessionOpen);
            QuarvDialogRoute *route = waitForRoute(Texts::kManualExitTitle);
            ASSERT_TRUE(route);
            auto *amount = route->findChild<QLineEdit *>(u"caixaManualAmount"_s);
            auto *error = route->findChild<QLabel *>(u"caixaManualAmountError"_s);
            QList<QWidget *> fields{amount, route->findChild<QComboBox *>(u"caixaManualMethod"_s),
                                    route->findChild<QPlainTextEdit *>(u"caixaManualNote"_s),
                                    findLabel(route, Texts::kManualNote)};
            if (!sessionOpen) {
                fields << route->findChild<QLabel *>(u"caixaManualSessionHint"_s);
            }
            for (QWidget *field : fields) {
                ASSERT_TRUE(field);
            }
            ASSERT_TRUE(waitUntil([&] {
                return std::all_of(fields.begin(), fields.end(), [](QWidget *f) { return wholeOnScreen(f); });
            })) << "a field is cut before the error";

            fields << error;
            PaintWatch watch(route, fields);
            amount->setText(c.typed);
            click(findButton(route, Texts::kSave));
            ASSERT_TRUE(error->isVisible());
            EXPECT_EQ(error->text(), c.error);
            const auto allWhole = [&] {
                return std::all_of(fields.begin(), fields.end(), [](QWidget *f) { return wholeOnScreen(f); });
            };
            EXPECT_TRUE(waitUntil(allWhole));
            for (QWidget *field : fields) {
                EXPECT_TRUE(wholeOnScreen(field)) << field->objectName().toStdString() << " with the error";
            }
            // Painted at least once with the error, and never with a field cut.
            route->repaint();
            watch.m_watching = false;
            EXPECT_TRUE(watch.cutAtAPaint.isEmpty()) << watch.cutAtAPaint.join(u", "_s).toStdString();
            route->close();
            EXPECT_FALSE(runTask(std::move(asking)).has_value());
        }
    }
    QApplication::setFont(programFont);
}

}  // namespace caixa_manual_movement_dialog_test
