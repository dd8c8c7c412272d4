#pragma once

// The protective-equipment delivery report as an A4 document: the company
// header and the report's title on the first page, one bordered block per
// employee with the equipment received and a signature line, and "Página n
// de m" at the foot of every page. An employee whose deliveries do not fit in
// a page carries on over the next ones under the name with "(continuação)"
// and the table's heading row; the signature follows the last row.
#include "domain/entities/company_profile.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// One delivery, as printed in the employee's table.
struct EpiEntregaItemLinha {
    QString item;        // the column "EPI"
    QString quantidade;  // the column "Qtd", as the service sent it
    std::optional<QDateTime> dataHora;  // local; "-" when none

    bool operator==(const EpiEntregaItemLinha &other) const = default;
};

// One employee's block: the name, the badge (empty when none) and the
// deliveries in the order the withdrawals history lists them.
struct EpiEntregaColaboradorSecao {
    QString nome;
    QString cracha;
    QList<EpiEntregaItemLinha> itens;

    bool operator==(const EpiEntregaColaboradorSecao &other) const = default;
};

class EpiEntregasReportPdfBuilder {
public:
    EpiEntregasReportPdfBuilder(QString periodoLabel, QList<EpiEntregaColaboradorSecao> secoes,
                                CompanyProfile empresa);

    const QString &periodoLabel() const { return m_periodoLabel; }
    const QList<EpiEntregaColaboradorSecao> &secoes() const { return m_secoes; }
    const CompanyProfile &empresa() const { return m_empresa; }

    // The document, issued now (Clock::current()), with the company data when
    // the tenant's switch shows it on PDF reports. Throws UserFacingException
    // when the PDF library or an Open Sans face is missing.
    QCoro::Task<QByteArray> build() const;
    // The same with the switch and the issue time given.
    QByteArray buildWith(bool mostrarDadosEmpresa, const QDateTime &emitidoEm) const;

    // "relatorio_entrega_epi_" and the period label with every run of
    // characters other than ASCII letters, digits, "_" and "-" made one "_"
    // (runs of "_" merged), then ".pdf".
    static QString nomeArquivoSugerido(const QString &periodoLabel);

    // The header's address line (street and number, district, city - state,
    // "CEP " and the code, joined by " · "); possibly empty.
    static QString enderecoEmpresa(const CompanyProfile &empresa);

    // The fill of the table heading rows and the border of the employee blocks.
    static inline const QColor kHeaderBg{0xE5, 0xE7, 0xEB};
    static inline const QColor kBoxBorder{0x9C, 0xA3, 0xAF};

private:
    QString m_periodoLabel;
    QList<EpiEntregaColaboradorSecao> m_secoes;
    CompanyProfile m_empresa;
};

}  // namespace qv
