#pragma once

#include "domain/entities/balanca_config.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// The quantity field of a form, as the scale link sees it: its text and a
// way to set it.
struct BalancaCampoQuantidade {
    std::function<QString()> texto;
    std::function<void(const QString &)> definirTexto;
};

// What the quantity field shows of the link: the hint, the scale icon
// (filled or outlined) and its colour.
struct BalancaQuantidadeDecoracao {
    enum class Cor { padrao, laranja, verde };

    QString dica;
    bool iconePreenchido = false;
    Cor cor = Cor::padrao;

    bool operator==(const BalancaQuantidadeDecoracao &other) const = default;
};

// The rules that bring the scale's weight into one form's quantity field,
// after the quantity input mode: followed live, captured when stable, or
// taken with F6. One per form, owned by it. It listens to the live-weight hub
// but never holds it (the operation window does).
//
// A weight of 0 or less is never written as a quantity: the live weight
// clears the field instead, and F6 refuses it with a message. A weight that
// F6 writes while the scale is not stable marks the line for the
// manual-quantity banner, like a typed one. F6 takes only a weight a
// connected scale read within the stable window, never one left over from
// before the link was lost. Once F6 frees the field for typing, the live
// weight writes into it no more until the field is bound to the scale again
// (a new material or line).
class BalancaQuantidadeHelper : public QObject {
    Q_OBJECT
public:
    using Formatador = std::function<QString(double peso)>;
    using Continuar = std::function<bool()>;
    using AoMudar = std::function<void()>;

    static inline const QString kSemBalanca = QStringLiteral("Nenhuma balanca padrao configurada.");
    static inline const QString kSelecioneMaterial = QStringLiteral("Selecione o material para ler a balanca.");
    static inline const QString kCapturaDesativada = QStringLiteral("Captura por balanca desativada neste modo.");
    static inline const QString kLeituraCancelada = QStringLiteral("Leitura cancelada.");
    static inline const QString kAguardandoEstavel = QStringLiteral("Aguardando peso estavel na balanca.");
    static inline const QString kAbrindo = QStringLiteral("Abrindo balanca...");
    static inline const QString kPesoNaoPositivo =
        QStringLiteral("Peso da balanca zero ou negativo. A quantidade nao foi preenchida.");
    static inline const QString kBalancaDesconectada = QStringLiteral("Balança desconectada.");

    BalancaQuantidadeHelper(BalancaCampoQuantidade campo, Formatador formatador, QObject *parent = nullptr);
    ~BalancaQuantidadeHelper() override;

    // Reads the mode and resolves the scale.
    QCoro::Task<> iniciar(AoMudar aoMudar);
    // Follows the live weight for the current material.
    QCoro::Task<> iniciarLeituraContinuaMaterial(Continuar continuar, AoMudar aoMudar);
    QCoro::Task<> pararLeituraContinuaMaterial(bool notificar = true);
    // scaleOnly: waits for a confirmed stable weight and writes it; true
    // when a weight above 0 was written.
    QCoro::Task<bool> capturarPesoAoSelecionarMaterial(Continuar continuar, AoMudar aoMudar);
    // F6 of manualAndScale: none on success, else the message to show.
    QCoro::Task<std::optional<QString>> capturarPesoEstavelParaCampo(Continuar continuar, AoMudar aoMudar);
    void liberarEntradaManualPorF6();
    void cancelarCapturaMaterial();
    void reiniciarParaNovaCaptura();
    void dispose();

    // The field tells the link.
    void aoFocarQuantidade();
    void aoDesfocarQuantidade();
    void registrarEdicaoManualQuantidade();

    BalancaQuantidadeDecoracao decoracaoQuantidade() const;
    bool usaBalanca() const { return m_modo != SalesQuantityInputMode::manual; }
    bool bloqueiaEntradaManual() const;
    bool manualAndScaleCampoVazioAteF6() const;
    bool deveTarjaQuantidadeManualNaCaptura() const;

    SalesQuantityInputMode modo() const { return m_modo; }
    SalesManualAndScaleEntryStyle estilo() const { return m_estilo; }
    bool conectada() const { return m_conectada; }
    std::optional<QString> mensagem() const { return m_mensagem; }
    const std::optional<BalancaConfig> &balanca() const { return m_balanca; }
    bool seguindo() const { return m_seguindo; }
    bool focado() const { return m_focado; }
    bool digitado() const { return m_digitado; }
    bool liberado() const { return m_liberado; }
    bool daBalanca() const { return m_daBalanca; }
    bool capturaPendente() const { return m_capturaPendente; }
    // F6 wrote a weight the scale did not report as stable.
    bool pesoNaoEstavel() const { return m_pesoNaoEstavel; }

private:
    void atualizarCampoQuantidade(double peso);
    void limparCampo();
    void aplicarPesoAoCampoQuantidadeSePermitido(double peso);
    void aoEstadoHub();
    void comecarASeguir(Continuar continuar, AoMudar aoMudar);
    void pararDeSeguir(bool notificar);
    void removerOuvinte();
    void notificar();
    QCoro::Task<> lerComPorDuracao(Continuar continuar);

    BalancaCampoQuantidade m_campo;
    Formatador m_formatador;
    SalesQuantityInputMode m_modo = SalesQuantityInputMode::scaleOnly;
    SalesManualAndScaleEntryStyle m_estilo = SalesManualAndScaleEntryStyle::focusLiveScale;
    bool m_conectada = false;
    std::optional<QString> m_mensagem;
    std::optional<BalancaConfig> m_balanca;
    QMetaObject::Connection m_ouvinte;
    Continuar m_continuar;
    bool m_seguindo = false;
    bool m_focado = false;
    bool m_digitado = false;
    bool m_liberado = false;
    bool m_daBalanca = false;
    bool m_escrevendo = false;
    bool m_capturaPendente = false;
    bool m_pesoNaoEstavel = false;
    // The last reading of the 2-second read, also when it was 0 or less.
    std::optional<double> m_ultimaLeituraDireta;
    // The 2-second read reached the scale.
    bool m_leituraDiretaConectou = false;
    int m_tentativa = 0;
    AoMudar m_aoMudar;
};

}  // namespace qv
