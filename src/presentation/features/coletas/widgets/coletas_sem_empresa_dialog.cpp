/*
 * Asks which queued collections to send, and resumes the caller with the marks of those ticked.
 * The function builds one checkbox per collection and two buttons, opens the dialog and suspends
 * until it closes. The answer travels as the dialog's result: the confirm action packs the ticked
 * marks into a QVariant, while closing by the other button carries no list. The checkboxes and the
 * collections are matched by position, so both lists must keep the same order.
 */
#include "presentation/features/coletas/widgets/coletas_sem_empresa_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace qv {

QString ColetasSemEmpresaTexts::mensagem(int quantidade) {
    return QString::number(quantidade) +
           u" coleta(s) guardada(s) neste computador não indicam a empresa. Marque as que são da empresa deste "
           u"login; as outras continuam guardadas."_s;
}

QString ColetasSemEmpresaTexts::linha(const ColetasColetaNaFila &coleta) {
    QStringList partes;
    // The format with milliseconds is tried first, then the plain ISO one. If neither parses, the
    // date is left out, and a collection that also lacks client and plate reads "Cliente não
    // informado · sem placa".
    QDateTime quando = QDateTime::fromString(coleta.criadoEm, Qt::ISODateWithMs);
    if (!quando.isValid()) {
        quando = QDateTime::fromString(coleta.criadoEm, Qt::ISODate);
    }
    if (quando.isValid()) {
        partes.append(quando.toString(u"dd/MM/yyyy HH:mm"_s));
    }
    // Trimmed first, so a name made only of spaces also gets the placeholder.
    const QString cliente = coleta.clienteNome().trimmed();
    partes.append(cliente.isEmpty() ? semCliente : cliente);
    const QString placa = coleta.placa().trimmed();
    partes.append(placa.isEmpty() ? semPlaca : placa);
    return partes.join(u" · "_s);
}

// The collections are taken by value, so the coroutine keeps its own copy while suspended. An
// empty list still opens the dialog; with nothing to tick, "Enviar" never gets an action.
QCoro::Task<QStringList> perguntarColetasSemEmpresa(QWidget *context, QList<ColetasColetaNaFila> coletas) {
    auto *content = new QWidget;
    content->setObjectName(u"coletasSemEmpresa"_s);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *texto = new QLabel(ColetasSemEmpresaTexts::mensagem(static_cast<int>(coletas.size())), content);
    texto->setObjectName(u"coletasSemEmpresaTexto"_s);
    texto->setWordWrap(true);
    texto->setTextFormat(Qt::PlainText);
    column->addWidget(texto);
    QList<QCheckBox *> marcas;
    for (const ColetasColetaNaFila &coleta : coletas) {
        auto *marca = new QCheckBox(ColetasSemEmpresaTexts::linha(coleta), content);
        marca->setObjectName(u"coletasSemEmpresaColeta"_s);
        marca->setChecked(false);
        column->addWidget(marca);
        // Appended in step with the loop, so marcas.at(i) belongs to coletas.at(i).
        marcas.append(marca);
    }

    // Becomes null when the content is destroyed, which lets the button callbacks notice that the
    // dialog has gone.
    const QPointer<QWidget> held(content);
    auto *cancelar = new QuarvDialogSecondaryButton({.label = ColetasSemEmpresaTexts::cancelar, .onPressed = [held] {
                                                         if (held) {
                                                             closeQuarvDialog(held);
                                                         }
                                                     }});
    cancelar->setObjectName(u"coletasSemEmpresaCancelar"_s);
    // The ticked ones' marks as the dialog closes.
    QStringList escolhidas;
    const std::function<void()> enviar = [held, marcas, coletas] {
        // This check also covers the raw checkbox pointers: they are children of the content, so
        // they live while it does.
        if (!held) {
            return;
        }
        QStringList out;
        for (qsizetype at = 0; at < marcas.size(); ++at) {
            if (marcas.at(at)->isChecked()) {
                // With the first and third of three ticked, the result holds the marks of rows 0
                // and 2, in that order.
                out.append(coletas.at(at).marca);
            }
        }
        closeQuarvDialog(held, QVariant(out));
    };
    // Created without onPressed, which matches the start with no box ticked; atualizar runs only
    // on a later toggle.
    auto *confirmar = new QuarvDialogPrimaryButton({.label = ColetasSemEmpresaTexts::enviar});
    confirmar->setObjectName(u"coletasSemEmpresaEnviar"_s);
    // "Enviar" is pressable once at least one collection is ticked.
    const auto atualizar = [confirmar, marcas, enviar] {
        // Every toggle checks all the boxes again instead of counting, so unticking the last one
        // takes the action away. The button's other settings survive because its current config is
        // copied and only onPressed is replaced.
        const bool alguma = std::any_of(marcas.cbegin(), marcas.cend(), [](QCheckBox *m) { return m->isChecked(); });
        QuarvDialogPrimaryButton::Config config = confirmar->config();
        config.onPressed = alguma ? enviar : std::function<void()>();
        confirmar->setConfig(config);
    };
    for (QCheckBox *marca : marcas) {
        // The button is the connection's context, so Qt drops the connection when it is destroyed
        // and the lambda cannot run with a dangling confirmar.
        QObject::connect(marca, &QCheckBox::toggled, confirmar, atualizar);
    }

    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = ColetasSemEmpresaTexts::titulo;
    config.content = content;
    config.actions = {cancelar, confirmar};
    config.maxWidth = 520;
    config.fitContent = true;
    QuarvRouteOptions options;
    options.barrierDismissible = true;
    auto showing = showQuarvFormDialog(context, std::move(config), {.route = options});
    const std::optional<QVariant> result = co_await std::move(showing);
    // No result, or one that is not a list, leaves escolhidas empty, so the caller cannot tell a
    // dismissal from an empty choice.
    if (result && result->canConvert<QStringList>()) {
        escolhidas = result->toStringList();
    }
    co_return escolhidas;
}

}  // namespace qv
