/*
 * Stacks a title bar over a column of glyph, heading and text, all built once in the constructor.
 * The owner may slip a widget of its own between bar and column through setTopContent, which
 * relies on the bar being first in the kept root layout.
 */
#include "presentation/features/coletas/view/coletas_em_desenvolvimento_screen.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/screen_title_bar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

ColetasEmDesenvolvimentoScreen::ColetasEmDesenvolvimentoScreen(QString title, QWidget *parent)
    : QWidget(parent), m_title(std::move(title)) {
    setObjectName(u"coletasEmDesenvolvimento"_s);
    const AppColors &colors = AppColors::current();
    auto *root = new QVBoxLayout(this);
    m_root = root;
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Reads m_title, not the parameter, which was moved from in the initialiser list.
    root->addWidget(new ScreenTitleBar({.title = m_title, .objectName = u"coletasEmDesenvolvimentoBar"_s}, this));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 16, 24, 24);
    // The spare height is split 1 above to 2 below: with 300 px to spare, the notice starts 100 px
    // under the top margin.
    body->addStretch(1);
    auto *icon = new QLabel(this);
    icon->setPixmap(QuarvIcon(QuarvGlyph::construction).pixmap(72, colors.primary, devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    body->addWidget(icon);
    body->addSpacing(12);
    auto *heading = new QLabel(kHeading, this);
    heading->setObjectName(u"coletasEmDesenvolvimentoTitulo"_s);
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    heading->setFont(font);
    body->addWidget(heading);
    body->addSpacing(8);
    auto *message = new QLabel(kMessage, this);
    message->setObjectName(u"coletasEmDesenvolvimentoTexto"_s);
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    QPalette pal = message->palette();
    pal.setColor(QPalette::WindowText, colors.onSurfaceVariant);
    message->setPalette(pal);
    body->addWidget(message);
    body->addStretch(2);
    root->addLayout(body, 1);
}

// The content must not be null. This widget becomes its parent and so its owner, and index 1 is
// the place just after the bar; a second call would put its widget above the first one's.
void ColetasEmDesenvolvimentoScreen::setTopContent(QWidget *content) {
    content->setParent(this);
    m_root->insertWidget(1, content);
}

}  // namespace qv
