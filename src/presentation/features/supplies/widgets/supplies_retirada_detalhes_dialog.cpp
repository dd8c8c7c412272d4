/*
 * Turns the lines given by detalhesRetirada into a column of labels, shows them in the shared
 * dialog and maps the value of the pressed button to the enum. The coroutine suspends until the
 * dialog answers; labels and buttons are built before that, from its own copy of the withdrawal.
 */
#include "presentation/features/supplies/widgets/supplies_retirada_detalhes_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace qv {

QCoro::Task<RetiradaDetalhesEscolha> showSuppliesRetiradaDetalhes(QWidget *context, RetiradaLinha linha,
                                                                  QColor corTipo, bool acoes) {
    auto *details = new QWidget;
    details->setObjectName(QStringLiteral("suppliesRetiradaDetalhes"));
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    for (const LinhaDetalheRetirada &detalhe : detalhesRetirada(linha)) {
        if (detalhe.espacoAntes) {
            column->addSpacing(8);
        }
        auto *label = new QLabel(detalhe.texto, details);
        label->setWordWrap(true);
        // QLabel would otherwise guess the format and could render a note that looks like HTML as
        // rich text.
        label->setTextFormat(Qt::PlainText);
        if (detalhe.destaque) {
            QFont font = label->font();
            font.setBold(true);
            label->setFont(font);
            // QLabel draws its text with the WindowText role; editing a copy of the palette keeps
            // the other roles as they were.
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, corTipo);
            label->setPalette(palette);
            label->setObjectName(QStringLiteral("suppliesRetiradaDestinatario"));
        }
        column->addWidget(label);
    }

    // The value strings are what the code after the wait compares, so a change to one has to be
    // made in both places.
    QList<QuarvDialogAction> actions{{RetiradasTexts::fechar, QStringLiteral("fechar")}};
    if (acoes) {
        actions.append({RetiradasTexts::editar, QStringLiteral("editar")});
        actions.append({.label = RetiradasTexts::excluir,
                        .value = QStringLiteral("excluir"),
                        .primary = false,
                        .destructive = true});
    }
    QuarvDialogOptions options;
    options.actions = actions;
    options.details = details;
    options.detailsMaxHeight = 320;
    options.icon = QuarvIcon(QuarvGlyph::inventory);
    options.barrierDismissible = true;
    const std::optional<QVariant> answer = co_await showQuarvDialog(
        context, tituloRetirada(linha), QuarvDialogType::info, std::move(options));
    // No answer becomes an empty string, which matches neither test and ends as fechar.
    const QString value = answer ? answer->toString() : QString();
    if (value == QLatin1String("editar")) {
        co_return RetiradaDetalhesEscolha::editar;
    }
    if (value == QLatin1String("excluir")) {
        co_return RetiradaDetalhesEscolha::excluir;
    }
    co_return RetiradaDetalhesEscolha::fechar;
}

}  // namespace qv
