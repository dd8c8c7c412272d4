/*
 * Fills the page with a title bar and one fixed, centred and word-wrapped text. The text's stretch
 * of 1 hands it all the height left under the bar; nothing is read from the scope and nothing
 * changes after construction.
 */
#include "presentation/features/coletas/view/coletas_disponiveis_screen.h"

#include "presentation/widgets/screen_title_bar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

ColetasDisponiveisScreen::ColetasDisponiveisScreen(AppScope &, QWidget *parent) : QWidget(parent) {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(new ScreenTitleBar({.title = kTitle, .objectName = u"coletasDisponiveisBar"_s}, this));
    auto *message = new QLabel(kMessage, this);
    message->setObjectName(u"coletasDisponiveisTexto"_s);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    root->addWidget(message, 1);
}

}  // namespace qv
