/*
 * Shows a small dialog with one date button and hands the chosen day back to a waiting coroutine.
 * The day lives in m_data: the constructor fills it, escolherData replaces it after the calendar
 * closes, and the import button sends it as the dialog's result. mostrarDialogoImportarDesde wraps
 * the whole trip, from creating the dialog to turning its result into an optional date.
 */
#include "presentation/features/employees/widgets/ponto_importar_desde_dialog.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_shell.h"
#include "presentation/widgets/dialog/quarv_styled_button.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Day first with leading zeros: 5 March 2024 reads 05/03/2024. The constructor and escolherData
// share it so the button's text keeps one form.
const QString kImportarDesdeFormato = u"dd/MM/yyyy"_s;

// The outlined day button: the dialogs' secondary look with a calendar.
class PontoImportarDesdeBotaoData final : public QuarvStyledButton {
public:
    // The action arrives as a function, so the button knows nothing about the dialog; the dialog
    // passes one that spawns escolherData.
    PontoImportarDesdeBotaoData(std::function<void()> acao, QWidget *parent) : QuarvStyledButton(parent) {
        setButtonStyle(QuarvDialogButtonStyles::secondary());
        setLeadingIcon(QuarvIcon(QuarvGlyph::calendarToday));
        setPressedAction(std::move(acao));
    }
};

}  // namespace

// An invalid starting date is swapped for today before the button's text is made, so the button
// does not open blank and an import without a visit to the calendar still carries a day.
PontoImportarDesdeDialog::PontoImportarDesdeDialog(QDate inicial, QString nomeDispositivo, QWidget *parent)
    : QuarvDialogFrame(nullptr, parent),
      m_data(inicial.isValid() ? inicial : Clock::current().now().date()) {
    setObjectName(u"pontoImportarDesdeDialog"_s);
    auto *corpo = new QWidget;
    auto *coluna = new QVBoxLayout(corpo);
    coluna->setContentsMargins(0, 0, 0, 0);
    m_botaoData = new PontoImportarDesdeBotaoData([this] { spawn(escolherData()); }, corpo);
    m_botaoData->setObjectName(u"pontoImportarDesdeData"_s);
    m_botaoData->setText(m_data.toString(kImportarDesdeFormato));
    coluna->addWidget(m_botaoData);

    auto *cancelar = new QuarvDialogSecondaryButton(
        {.label = PontoImportarDesdeTexts::kCancelar, .onPressed = [this] { closeQuarvDialog(this); }});
    // The handler reads m_data when pressed, not when the button is built, so it sends the latest
    // pick. Cancel closes without a value, which is how the caller tells the two apart.
    auto *importar = new QuarvDialogPrimaryButton({.label = PontoImportarDesdeTexts::kImportar,
                                                   .onPressed = [this] { closeQuarvDialog(this, QVariant(m_data)); },
                                                   .icon = QuarvIcon(QuarvGlyph::download)});
    auto *shell = new QuarvDialogShell({.type = QuarvDialogType::info,
                                        .title = PontoImportarDesdeTexts::kTitulo,
                                        .message = PontoImportarDesdeTexts::kExplicacao,
                                        .contextChip = std::move(nomeDispositivo),
                                        .details = corpo,
                                        .footer = {cancelar, importar},
                                        .maxWidth = 420});
    setChild(shell);
    setMaximumWidth(420);
}

QCoro::Task<> PontoImportarDesdeDialog::escolherData() {
    const QDate hoje = Clock::current().now().date();
    auto escolhendo = pickDate(this, m_data, ptBrDatePickerFirstDay(), ptBrDatePickerLastDay(hoje),
                               {.helpText = PontoImportarDesdeTexts::kAjudaCalendario});
    // The outer optional comes from guarded and the inner one from the calendar. Either being
    // empty ends the task before a member is touched, so a dismissed calendar leaves the day and
    // the button as they were.
    const std::optional<std::optional<QDate>> dia = co_await guarded(this, std::move(escolhendo));
    if (!dia || !*dia) {
        co_return;
    }
    // The day and the button's text change before the signal goes out, so a listener that reads
    // data() gets the new day.
    m_data = **dia;
    m_botaoData->setText(m_data.toString(kImportarDesdeFormato));
    Q_EMIT dataMudou(m_data);
}

QCoro::Task<std::optional<QDate>> mostrarDialogoImportarDesde(QWidget *context, QDate inicial,
                                                              QString nomeDispositivo) {
    // Created without a parent and handed straight to the route, which shows it over the context.
    // nomeDispositivo is moved along and ends up in the shell's context chip.
    auto *dialog = new PontoImportarDesdeDialog(inicial, std::move(nomeDispositivo));
    const std::optional<QVariant> result =
        co_await showQuarvDialogRoute(context, dialog, {.barrierDismissible = true, .useRootNavigator = true});
    co_return quarvValueAs<QDate>(result);
}

}  // namespace qv
