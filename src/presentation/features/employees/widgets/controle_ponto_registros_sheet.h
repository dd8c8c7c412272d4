#pragma once

// The punches of the time-clock tab in a bottom sheet, for windows too narrow
// to list them beside the cards: a header with the period and the count, the
// HR invalidation panel and the duplicate banner, then the punch list. The
// tab hands it new punches after every reload, so what the sheet shows is
// always the tab's current list.
#include "domain/entities/ponto_duplicata_sugestao.h"
#include "domain/entities/ponto_periodo_range.h"
#include "presentation/features/employees/state/ponto_registro_linha.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace qv {

class PontoRegistroRowDelegate;
class PontoRegistrosListView;

namespace ControlePontoRegistrosSheetTexts {
inline const QString kTituloPrefixo = QStringLiteral("Registros (");
inline const QString kRegistrosSufixo = QStringLiteral(" registro(s)");
inline const QString kFechar = QStringLiteral("Fechar");
}  // namespace ControlePontoRegistrosSheetTexts

// Builders of the parts other screens own, called again at every refresh;
// they may give nothing (no HR rights, no suggestions).
using ControlePontoPainelFabrica = std::function<QWidget *(QWidget *parent)>;
using ControlePontoBannerFabrica =
    std::function<QWidget *(QWidget *parent, const QList<PontoDuplicataSugestao> &sugestoes)>;

class ControlePontoRegistrosSheet : public QWidget {
    Q_OBJECT
public:
    // The share of the window the sheet opens at.
    static constexpr qreal kAlturaInicial = 0.72;

    // parent: the screen the sheet opens over (exibir).
    ControlePontoRegistrosSheet(ControlePontoPainelFabrica painelRh, ControlePontoBannerFabrica banner,
                                QWidget *parent = nullptr);

    // The punches, their maps and the period as the tab now holds them. The
    // sheet lists them as the tab's list of everybody does (rows naming each
    // punch's employee), whatever the context says of that.
    void setDados(QList<QJsonObject> registros, PontoRegistroLinhaContexto contexto,
                  QList<PontoDuplicataSugestao> sugestoes, PontoPeriodoRange intervalo);

    // Opens the sheet over the parent's window; completes once it is closed
    // (the sheet is gone then).
    QCoro::Task<> exibir();

    PontoRegistrosListView *lista() const { return m_lista; }
    PontoRegistroRowDelegate *delegate() const;
    QString titulo() const;
    QString contagem() const;
    // The parts the builders gave at the last refresh (null when none).
    QWidget *painelRh() const { return m_painelRh; }
    QWidget *banner() const { return m_banner; }

Q_SIGNALS:
    void acaoAcionada(qv::PontoRegistroAcao acao, qint64 punchId, QString punchText,
                      qv::PontoCategoriaInvalidacao inicial);

protected:
    void showEvent(QShowEvent *event) override;

private:
    ControlePontoPainelFabrica m_fabricaPainel;
    ControlePontoBannerFabrica m_fabricaBanner;
    QPointer<QWidget> m_contexto;
    bool m_alturaPosta = false;

    QLabel *m_titulo = nullptr;
    QLabel *m_contagem = nullptr;
    QVBoxLayout *m_avisos = nullptr;
    QPointer<QWidget> m_painelRh;
    QPointer<QWidget> m_banner;
    PontoRegistrosListView *m_lista = nullptr;
};

}  // namespace qv
