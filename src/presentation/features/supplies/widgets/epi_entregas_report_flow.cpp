/*
 * Turns a list of withdrawals into a printed PDF of equipment deliveries grouped by employee.
 * imprimirRelatorioEpi() makes the sections, reads the company profile and passes both to
 * imprimirRelatorioEntregasEpi(), which builds the document and prints it. The inner function lets
 * its exceptions through, and the outer one turns them into a message.
 */
#include "presentation/features/supplies/widgets/epi_entregas_report_flow.h"

#include "presentation/features/supplies/state/epi_entregas_report_sections.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "services/printing/pdf_printer.h"
#include "utils/preferences/company_preferences.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <exception>
#include <optional>

namespace qv {

using namespace Qt::StringLiterals;

// How long the report's messages stay.
constexpr std::chrono::seconds kAvisoRelatorioEpi{4};

QCoro::Task<> imprimirRelatorioEntregasEpi(QList<EpiEntregaColaboradorSecao> secoes, CompanyProfile empresa,
                                           QString periodoLabel) {
    // The file name must be taken first, because the next statement moves periodoLabel away.
    const QString nome = EpiEntregasReportPdfBuilder::nomeArquivoSugerido(periodoLabel);
    const QByteArray pdf =
        co_await EpiEntregasReportPdfBuilder(std::move(periodoLabel), std::move(secoes), std::move(empresa)).build();
    co_await printPdfDocument(std::nullopt, nome, pdf);
}

QCoro::Task<> imprimirRelatorioEpi(QWidget *context, QList<QJsonObject> retiradas, QString periodoLabel) {
    // The widget can be destroyed during the waits below, so the messages go through this pointer,
    // which then becomes null.
    const QPointer<QWidget> guard(context);
    QList<EpiEntregaColaboradorSecao> secoes = epiEntregasReportSecoes(retiradas);
    // With no sections it stops before the profile is read or a document is built.
    if (secoes.isEmpty()) {
        QuarvFeedback::showInfoSnack(guard, u"Nenhuma entrega de EPI no período/filtro atual"_s, kAvisoRelatorioEpi);
        co_return;
    }
    try {
        CompanyProfile empresa = co_await CompanyPreferences::getProfile();
        co_await imprimirRelatorioEntregasEpi(std::move(secoes), std::move(empresa), std::move(periodoLabel));
    } catch (const std::exception &error) {
        qWarning().noquote() << "EPI report:" << error.what();
        QuarvFeedback::showErrorSnack(guard, u"Falha ao gerar relatório de EPI"_s, kAvisoRelatorioEpi);
    } catch (...) {
        QuarvFeedback::showErrorSnack(guard, u"Falha ao gerar relatório de EPI"_s, kAvisoRelatorioEpi);
    }
}

}  // namespace qv
