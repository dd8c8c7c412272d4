/*
 * Lists the capture profiles in a dialog, one row for each, and gives back the chosen one. The
 * coroutine loads the profiles, builds the rows and opens the dialog; a row's chosen signal closes
 * it with the row's position, which is then looked up in the same list. The list is a local copy
 * kept across the waits, so the position still means the same profile when the dialog ends.
 */
#include "presentation/features/sales/widgets/balanca_dvr_perfil_picker_dialog.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace qv {

// The parameter is moved into m_perfil, so the body must read the member and not perfil.
BalancaDvrPerfilPickerRow::BalancaDvrPerfilPickerRow(BalancaDvrPerfil perfil, bool ativo, QWidget *parent)
    : QWidget(parent), m_perfil(std::move(perfil)), m_ativo(ativo) {
    setObjectName(QStringLiteral("balancaDvrPerfilRow_") + m_perfil.id);
    // Lets the row take the focus by Tab as well as by click, which keyPressEvent() needs to
    // receive Enter and Space.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const AppColors &colors = AppColors::current();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->setSpacing(16);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("balancaDvrPerfilIcon"));
    // The icon set has no video camera: the scale's glyph stands for a
    // profile that is not the active one.
    const QuarvIcon glyph = m_ativo ? QuarvIcon(QuarvGlyph::checkCircle) : QuarvIcon(QuarvGlyph::scale);
    // Drawn for the screen's pixel ratio, so that the 24 px mark stays sharp on scaled displays.
    icon->setPixmap(glyph.pixmap(24, m_ativo ? colors.primary : colors.onSurfaceVariant, devicePixelRatioF()));
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(m_perfil.nome, this);
    // A name holding characters that look like markup is shown as it was typed.
    title->setTextFormat(Qt::PlainText);
    auto *sub = new QLabel(subtitle(), this);
    sub->setTextFormat(Qt::PlainText);
    QPalette subPalette = sub->palette();
    subPalette.setColor(QPalette::WindowText, colors.onSurfaceVariant);
    sub->setPalette(subPalette);
    if (m_ativo) {
        QPalette titlePalette = title->palette();
        titlePalette.setColor(QPalette::WindowText, colors.primary);
        title->setPalette(titlePalette);
    }
    texts->addWidget(title);
    texts->addWidget(sub);
    // The stretch gives the texts all the width the icon leaves.
    layout->addLayout(texts, 1);
}

// Channels 3 and 7 give "Canal 3 · Canal 7". The constructor calls this after m_perfil is set.
QString BalancaDvrPerfilPickerRow::subtitle() const {
    return QStringLiteral("Canal ") + QString::number(m_perfil.canal1) + QStringLiteral(" \u00B7 Canal ") +
           QString::number(m_perfil.canal2);
}

void BalancaDvrPerfilPickerRow::mouseReleaseEvent(QMouseEvent *event) {
    // The button must be released inside the row: pressing it and dragging away before the release
    // chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT chosen(m_perfil.id);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void BalancaDvrPerfilPickerRow::keyPressEvent(QKeyEvent *event) {
    // Key_Return is the main key and Key_Enter the one on the keypad. Other keys go to the base
    // class, which passes them on to the parent, so the dialog can still get them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT chosen(m_perfil.id);
        return;
    }
    QWidget::keyPressEvent(event);
}

void BalancaDvrPerfilPickerRow::paintEvent(QPaintEvent *) {
    if (!m_ativo && !hasFocus()) {
        return;
    }
    // The active row is drawn as selected.
    QPainter painter(this);
    QColor fill = AppColors::current().primary;
    // The active row gets the stronger tint, with or without the focus; a row that only has the
    // focus gets half of it, which shows keyboard users where they are.
    fill.setAlphaF(m_ativo ? 0.12 : 0.06);
    painter.fillRect(rect(), fill);
}

QCoro::Task<std::optional<BalancaDvrPerfil>> showBalancaDvrPerfilPickerDialog(QWidget *context) {
    // The context may be destroyed during the wait below; this pointer then turns null while the
    // raw one does not.
    const QPointer<QWidget> alive(context);
    co_await BalancaDvrPerfisPreferences::ensureLoaded();
    const QList<BalancaDvrPerfil> perfis = BalancaDvrPerfisPreferences::perfis();
    // A null context from the caller is accepted. Only one that existed and has gone since ends
    // the call, as does an empty list.
    if (perfis.isEmpty() || (context && !alive)) {
        co_return std::nullopt;
    }
    // With no active profile no row is marked.
    const std::optional<BalancaDvrPerfil> ativo = BalancaDvrOperacaoSessao::perfilAtivo();

    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    QList<BalancaDvrPerfilPickerRow *> rows;
    for (qsizetype i = 0; i < perfis.size(); ++i) {
        // Dividers stand between rows only: three profiles get two.
        if (i > 0) {
            auto *divider = new QFrame(content);
            divider->setFrameShape(QFrame::HLine);
            divider->setFixedHeight(1);
            list->addWidget(divider);
        }
        auto *row = new BalancaDvrPerfilPickerRow(perfis.at(i), ativo && ativo->id == perfis.at(i).id, content);
        rows.append(row);
        list->addWidget(row);
    }
    // The row's position answers: an id may be blank.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The content is the connection's context, so the handler goes away with it. The index is
        // captured by value, because each row needs its own, and the id that the signal carries is
        // not used.
        QObject::connect(rows.at(i), &BalancaDvrPerfilPickerRow::chosen, content,
                         [content, i] { closeQuarvDialog(content, QVariant::fromValue(static_cast<int>(i))); });
    }
    auto showing = showQuarvFormDialog(context,
                                       {.type = QuarvDialogType::balanceiro,
                                        .title = kBalancaDvrPerfilPickerTitle,
                                        .content = content,
                                        .icon = QuarvIcon(QuarvGlyph::scale),
                                        .maxWidth = 480,
                                        .maxHeightFactor = 0.7},
                                       {.objectName = QStringLiteral("balancaDvrPerfilPickerDialog"),
                                        .buttons = {quarvEndingCancel()},
                                        .route = {.barrierDismissible = false}});
    const std::optional<QVariant> result = co_await std::move(showing);
    const std::optional<int> chosen = quarvValueAs<int>(result);
    // No value means that the dialog ended without a choice. The range is checked before the
    // lookup; choosing the second of three rows closes with 1 and returns perfis.at(1).
    if (!chosen || *chosen < 0 || *chosen >= perfis.size()) {
        co_return std::nullopt;
    }
    co_return perfis.at(*chosen);
}

}  // namespace qv
