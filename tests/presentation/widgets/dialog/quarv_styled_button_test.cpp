// A filled dialog button as it is drawn at rest, under the pointer and
// pressed: its label reads at 4.5:1 in each state, and the pointer and the
// press still show.
#include "screen_checks.h"

#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

QImage drawn(QuarvDialogPrimaryButton &button, bool hovered, bool pressed) {
    button.setAttribute(Qt::WA_UnderMouse, hovered);
    button.setDown(pressed);
    return button.grab().toImage();
}

}  // namespace

TEST(QuarvStyledButtonTest, AFilledButtonsLabelReadsAtRestUnderThePointerAndPressed) {
    struct Case {
        const char *accent;
        bool destructive;
    };
    // The PIX dialog's teal is light enough that a lighter hover layer took its
    // white "Fechar" to 4.39:1; a dark blue, a pale yellow and the error red beside it.
    const Case cases[] = {{"#32BCAD", false}, {"#2563EB", false}, {"#1E3A8A", false}, {"#FACC15", false},
                          {"#32BCAD", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.accent + std::string(c.destructive ? " destructive" : ""));
        QuarvDialogPrimaryButton button({.label = u"Fechar"_s,
                                         .onPressed = [] {},
                                         .accent = QColor(QString::fromLatin1(c.accent)),
                                         .destructive = c.destructive});
        button.resize(160, 44);

        const GrabbedContrast rest = grabbedContrast(drawn(button, false, false));
        const GrabbedContrast hovered = grabbedContrast(drawn(button, true, false));
        const GrabbedContrast pressed = grabbedContrast(drawn(button, true, true));
        EXPECT_GE(rest.ratio, 4.5) << "at rest on " << rest.background.name().toStdString();
        EXPECT_GE(hovered.ratio, 4.5) << "under the pointer on " << hovered.background.name().toStdString();
        EXPECT_GE(pressed.ratio, 4.5) << "pressed on " << pressed.background.name().toStdString();
        EXPECT_NE(hovered.background, rest.background) << "the pointer over the button does not show";
        EXPECT_NE(pressed.background, hovered.background) << "the press does not show";
    }
}
