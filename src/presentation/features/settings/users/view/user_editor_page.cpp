/*
 * Builds a bar with a back button and a title above a scrolling edit form. Back and the form's
 * saved signal leave the same way, through FullPageRoute::pop. The title depends on where the page
 * sits, so it is set at construction and again each time the page is shown.
 */
#include "presentation/features/settings/users/view/user_editor_page.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/navigation/router.h"
#include "presentation/features/settings/users/widgets/user_edit_form.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

UserEditorPage::UserEditorPage(UserAccount user, UserManagementController &controller, QString editorPrivilegio,
                               QWidget *parent)
    : QWidget(parent), m_user(std::move(user)) {
    const AppColors &colors = AppColors::current();
    setObjectName(u"userEditorPage"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QWidget(this);
    // A child widget does not paint its palette's Window colour by itself, so without this the bar
    // would have no fill of its own.
    bar->setAutoFillBackground(true);
    QPalette barPalette = bar->palette();
    barPalette.setColor(QPalette::Window, colors.surfaceContainer);
    bar->setPalette(barPalette);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 12, 8);
    auto *back = new QToolButton(bar);
    back->setObjectName(u"userEditorBack"_s);
    back->setToolTip(u"Voltar"_s);
    back->setAutoRaise(true);
    back->setIcon(QuarvIcon(QuarvGlyph::arrowBack).toQIcon(22, colors.onSurface));
    back->setIconSize(QSize(22, 22));
    connect(back, &QToolButton::clicked, this, [this] { FullPageRoute::pop(this); });
    row->addWidget(back);
    m_title = new QLabel(bar);
    // The title holds a login name; as plain text, one such as "<b>ana" shows as typed instead of
    // being read as markup.
    m_title->setTextFormat(Qt::PlainText);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    m_title->setFont(titleFont);
    row->addWidget(m_title, 1);
    layout->addWidget(bar);

    auto *scroll = new QuarvFitScrollArea(this);
    scroll->setFitToContent(false);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(16, 16, 16, 16);
    // m_user is passed without a move because title() still needs its login.
    m_form = new UserEditForm(m_user, controller, std::move(editorPrivilegio), body);
    bodyLayout->addWidget(m_form);
    scroll->setContent(body);
    layout->addWidget(scroll, 1);
    connect(m_form, &UserEditForm::saved, this, [this] { FullPageRoute::pop(this); });
    // A page made by push has no parent yet and so no enclosing route, which gives the short title
    // until showEvent.
    m_title->setText(title());
}

QString UserEditorPage::title() const {
    // The login name shows only where the page can go back.
    return FullPageRoute::enclosing(this) ? u"Editar "_s + m_user.usuarioLogin : u"Editar "_s;
}

void UserEditorPage::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The page has its place in the window by now, so the route can be found and the login added.
    m_title->setText(title());
}

QCoro::Task<> UserEditorPage::push(QWidget *context, UserAccount user, UserManagementController &controller,
                                   QString editorPrivilegio) {
    // Built without a parent and handed to the Router, which places it over the window of context.
    auto *page = new UserEditorPage(std::move(user), controller, std::move(editorPrivilegio));
    auto pushing = Router::pushPageFrom(context, page);
    co_await std::move(pushing);
}

}  // namespace qv
