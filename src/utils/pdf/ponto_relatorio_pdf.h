#pragma once

// The time report as an A4 document: the company header and the report's title
// on every page, one run of pages per employee (identification, the period's
// summary, the daily records and the final balance), and "Página n de m" at the
// foot counted over the whole document.
#include "domain/entities/company_profile.h"
#include "domain/entities/ponto_relatorio.h"
#include "utils/receipts/coupon_pdf.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

class PontoRelatorioPdfBuilder {
public:
    PontoRelatorioPdfBuilder(QString rotuloPeriodo, QList<PontoRelatorioColaboradorSecao> secoes,
                             CompanyProfile empresa);

    const QString &rotuloPeriodo() const { return m_rotuloPeriodo; }
    const QList<PontoRelatorioColaboradorSecao> &secoes() const { return m_secoes; }
    const CompanyProfile &empresa() const { return m_empresa; }

    // The document, issued now (Clock::current()), with the company data
    // when the tenant's switch shows it on PDF reports. Throws
    // UserFacingException when the PDF library or a face is missing.
    QCoro::Task<QByteArray> build() const;
    // The same with the switch and the issue time given.
    QByteArray buildWith(bool mostrarDadosEmpresa, const QDateTime &emitidoEm) const;

    // The company texts of the report's header, shared with other reports
    // that print the same header. The trade name, else the legal name, else
    // "Quarvex".
    static QString nomeEmpresa(const CompanyProfile &empresa);
    // "Street, number · district · city - state · CEP code", each part only
    // when filled; possibly empty.
    static QString enderecoEmpresa(const CompanyProfile &empresa);
    // "Tel. phone · Cel. mobile · e-mail", each part only when filled;
    // possibly empty.
    static QString contatoEmpresa(const CompanyProfile &empresa);

    // The colours the report draws in.
    static inline const QColor kHeaderBg{229, 231, 235};
    static inline const QColor kBoxBorder{156, 163, 175};
    static inline const QColor kSaldoPos{22, 101, 52};
    static inline const QColor kSaldoNeg{153, 27, 27};

private:
    QString m_rotuloPeriodo;
    QList<PontoRelatorioColaboradorSecao> m_secoes;
    CompanyProfile m_empresa;
};

// The PDF preview's layout callback: the proposed page format is not used;
// each call builds the document from the captured values.
CouponLayoutCallback pontoRelatorioPdfLayout(QList<PontoRelatorioColaboradorSecao> secoes, CompanyProfile empresa,
                                             QString rotuloPeriodo);

}  // namespace qv
