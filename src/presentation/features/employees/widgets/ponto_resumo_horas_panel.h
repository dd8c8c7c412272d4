#pragma once

// The summary cards of the chosen employee's period on the time-clock tab:
// punches, days with punches, worked and expected hours, the balance, missing
// hours and the minutes beyond tolerance. The figures come computed; every
// card reads "-" without them.
#include "domain/entities/ponto_apuracao.h"
#include "presentation/features/employees/state/controle_ponto_tab_rules.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>

class QGridLayout;
class QLabel;

namespace qv {

// Texts of the summary cards.
namespace PontoResumoHorasTexts {
inline const QString kSemValor = QStringLiteral("-");
inline const QString kBatidas = QStringLiteral("Batidas");
inline const QString kDias = QStringLiteral("Dias c/ batida");
inline const QString kHorasTrabalhadas = QStringLiteral("Horas trabalhadas");
inline const QString kHorasEsperadas = QStringLiteral("Horas esperadas");
inline const QString kDiasEsperados = QStringLiteral("Dias esperados");
inline const QString kSaldo = QStringLiteral("Saldo do dia");
inline const QString kFaltasAtrasos = QStringLiteral("Faltas/atrasos");
inline const QString kFaltasHoras = QStringLiteral("Faltas (horas)");
inline const QString kDescontoHoras = QStringLiteral("Desconto (horas)");
inline const QString kAcimaTolerancia = QStringLiteral("Acima tolerancia");
inline const QString kNenhum = QStringLiteral("Nenhum");
inline const QString kDetalheTitulo = QStringLiteral("Acima da tolerancia");
inline const QString kTotal = QStringLiteral("Total: ");
inline const QString kFechar = QStringLiteral("Fechar");
}  // namespace PontoResumoHorasTexts

// The balance's colours: green above zero, orange below.
inline constexpr QRgb kPontoSaldoPositivo = 0xFF388E3C;
inline constexpr QRgb kPontoSaldoNegativo = 0xFFEF6C00;
std::optional<QColor> pontoCorSaldo(SaldoTom tom);

// One card: an icon and a label (two lines at most), the value on one line,
// and an optional sub-line.
class PontoResumoHorasCard : public QFrame {
    Q_OBJECT
public:
    PontoResumoHorasCard(QuarvIcon icone, QString rotulo, QWidget *parent = nullptr);

    void setRotulo(const QString &rotulo);
    void setValor(const QString &valor, std::optional<QColor> cor = std::nullopt);
    void setSubLinha(const QString &subLinha);  // empty: none
    // The icon's colour; none: the theme's primary.
    void setCorDestaque(std::optional<QColor> cor);

    const QString &rotulo() const { return m_rotulo; }
    const QString &valor() const { return m_valor; }
    const QString &subLinha() const { return m_subLinha; }
    const std::optional<QColor> &corValor() const { return m_corValor; }
    const std::optional<QColor> &corDestaque() const { return m_corDestaque; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void atualizarTextos();
    void atualizarIcone();

    QuarvIcon m_icone;
    QString m_rotulo;
    QString m_valor;
    QString m_subLinha;
    std::optional<QColor> m_corValor;
    std::optional<QColor> m_corDestaque;
    QLabel *m_iconeLabel = nullptr;
    QLabel *m_rotuloLabel = nullptr;
    QLabel *m_valorLabel = nullptr;
    QLabel *m_subLinhaLabel = nullptr;
};

// Shows the minutes beyond tolerance of a period in detail; completes when
// the dialog closes.
QCoro::Task<> mostrarDetalheAcimaTolerancia(QWidget *context, PontoApuracaoPeriodo periodo, QString formatoData);

// The card of the minutes beyond tolerance (late entries and early exits).
// With some, it is highlighted and offers the detail: a tap opens the detail
// dialog where the card is told so (narrow windows), otherwise its tooltip
// shows the detail 250 ms after the pointer enters it.
class PontoAcimaToleranciaCard : public PontoResumoHorasCard {
    Q_OBJECT
public:
    static constexpr int kAtrasoDicaMs = 250;

    explicit PontoAcimaToleranciaCard(QString formatoData, QWidget *parent = nullptr);

    void setApuracao(std::optional<PontoApuracaoPeriodo> apuracao);
    void setToqueAbreDetalhe(bool toque);

    // The late and early minutes beyond tolerance (0 without a period).
    int totalMinutos() const;
    bool ofereceDetalhe() const { return m_apuracao && totalMinutos() >= 1; }
    bool toqueAbreDetalhe() const { return m_toque; }
    // The tooltip's text; empty when the card offers no tooltip.
    QString textoDica() const;

Q_SIGNALS:
    void detalheAberto();

protected:
    bool event(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void atualizar();

    QString m_formatoData;
    std::optional<PontoApuracaoPeriodo> m_apuracao;
    bool m_toque = false;
    QTimer m_dica;
};

// The row of cards: six of equal width on one row (wide windows), or seven
// two per row, each (window width - 48) / 2 wide (narrower windows).
class PontoResumoHorasPanel : public QWidget {
    Q_OBJECT
public:
    enum class Modo { amplo, estreito };
    static constexpr int kLarguraAmpla = 960;
    static constexpr int kEspaco = 8;

    explicit PontoResumoHorasPanel(QWidget *parent = nullptr);

    // The period's figures, the daily-pay flag and the balance's tone (none:
    // read from the period).
    void setDados(std::optional<PontoApuracaoPeriodo> apuracao, std::optional<PontoHorasResumo> resumo, bool diaria,
                  std::optional<SaldoTom> tom = std::nullopt);
    // Fixes the layout; until then it follows the window's width.
    void setLargura(Modo modo);
    // The width the narrow cards are measured by; none: the window's.
    void setLarguraTela(std::optional<int> largura);
    void setToqueAbreDetalhe(bool toque);

    Modo modo() const { return m_modo; }
    // The cards shown, in their order.
    QList<PontoResumoHorasCard *> cartoes() const;
    PontoAcimaToleranciaCard *cartaoTolerancia() const { return m_tolerancia; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void preencher();
    void arrumar();
    int larguraTela() const;

    std::optional<PontoApuracaoPeriodo> m_apuracao;
    std::optional<PontoHorasResumo> m_resumo;
    bool m_diaria = false;
    std::optional<SaldoTom> m_tom;
    std::optional<Modo> m_modoFixo;
    std::optional<int> m_larguraTela;
    Modo m_modo = Modo::amplo;
    int m_larguraCartao = -1;

    QGridLayout *m_grade = nullptr;
    PontoResumoHorasCard *m_batidas = nullptr;
    PontoResumoHorasCard *m_dias = nullptr;
    PontoResumoHorasCard *m_trabalhadas = nullptr;
    PontoResumoHorasCard *m_esperadas = nullptr;
    PontoResumoHorasCard *m_saldo = nullptr;
    PontoResumoHorasCard *m_faltas = nullptr;
    PontoAcimaToleranciaCard *m_tolerancia = nullptr;
};

}  // namespace qv
