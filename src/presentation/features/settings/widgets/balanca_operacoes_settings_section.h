#pragma once

#include "domain/entities/dvr_config.h"
#include "utils/preferences/balanca_dvr_canais_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QFrame>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QComboBox;
class QVBoxLayout;

namespace qv {

// The active DVR and the way to the DVR registration. The full form sits in
// the operations' scale settings; the compact one is a single row.
class DvrIntelbrasSettingsSection : public QFrame {
    Q_OBJECT
public:
    static inline const QString kTitulo = QStringLiteral("DVR Intelbras");
    static inline const QString kNenhumAtivo = QStringLiteral("Nenhum DVR ativo.");
    static inline const QString kNenhumAtivoCompacto = QStringLiteral("Nenhum DVR ativo. Toque para cadastrar.");
    static inline const QString kConfigurar = QStringLiteral("Configurar DVR");
    static inline const QString kEditarOuTrocar = QStringLiteral("Editar ou trocar DVR");

    // aoFechar runs after the registration closed and the section reloaded.
    explicit DvrIntelbrasSettingsSection(bool compacto, std::function<void()> aoFechar = {},
                                         QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<DvrConfig> &ativo() const { return m_ativo; }
    int quantidadeSalvos() const { return m_quantidade; }
    // The subtitle of the active DVR's row as shown (empty without one).
    QString subtitulo() const;

    QCoro::Task<> carregar();
    // Opens the registration, then reloads whatever it returned.
    QCoro::Task<> configurar();

Q_SIGNALS:
    // After every load (tests wait on it).
    void carregado();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void render();

    bool m_compacto = false;
    std::function<void()> m_aoFechar;
    bool m_loading = true;
    std::optional<DvrConfig> m_ativo;
    int m_quantidade = 0;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

// The scale tab of the operations settings: how the operation screens take
// line quantities, how the quantity field behaves in the mixed mode, which DVR
// channels photograph the scale panel and the platform, the way to the scale
// settings, and the active DVR on top. The weighing mode belongs to the
// owner, which is told of a choice and hands the mode back with setModo.
class BalancaOperacoesSettingsSection : public QWidget {
    Q_OBJECT
public:
    static inline const QString kAbrirBalancas = QStringLiteral("Abrir configuração de balanças");
    static inline const QString kDesativado = QStringLiteral("Desativado");
    // The choice that leaves a camera to the active DVR's own channel.
    static inline const QString kPadraoPainel = QStringLiteral("Canal Tara do DVR ativo");
    static inline const QString kPadraoPlataforma = QStringLiteral("Canal Bruto do DVR ativo");
    static inline const QString kSemDvr =
        QStringLiteral("Configure o DVR Intelbras acima para habilitar fotos nas operações.");

    BalancaOperacoesSettingsSection(SalesQuantityInputMode modo,
                                    std::function<void(SalesQuantityInputMode)> aoEscolherModo,
                                    QWidget *parent = nullptr);

    SalesQuantityInputMode modo() const { return m_modo; }
    // The owner's new mode: the mode card is drawn again with it.
    void setModo(SalesQuantityInputMode modo);

    bool isLoading() const { return m_loading; }
    SalesManualAndScaleEntryStyle estilo() const { return m_estilo; }
    BalancaDvrCanalEscolha canalPainel() const { return m_painel; }
    BalancaDvrCanalEscolha canalPlataforma() const { return m_plataforma; }
    std::optional<QString> nomeDvrAtivo() const { return m_nomeDvr; }
    DvrIntelbrasSettingsSection *secaoDvr() const { return m_secaoDvr; }

    QCoro::Task<> iniciar();
    QCoro::Task<> carregarCanais();
    QCoro::Task<> escolherEstilo(SalesManualAndScaleEntryStyle estilo);
    QCoro::Task<> escolherCanalPainel(BalancaDvrCanalEscolha escolha);
    QCoro::Task<> escolherCanalPlataforma(BalancaDvrCanalEscolha escolha);

Q_SIGNALS:
    // "Abrir configuração de balanças": the host shows the scale settings.
    void balancasRequested();
    // After every load of the channels (tests wait on it).
    void carregado();

private:
    void renderModo();
    void renderFotos();
    QComboBox *comboCanal(const char *name, const QString &padrao, const BalancaDvrCanalEscolha &escolha,
                          bool painel);

    SalesQuantityInputMode m_modo;
    std::function<void(SalesQuantityInputMode)> m_aoEscolherModo;
    bool m_loading = true;
    SalesManualAndScaleEntryStyle m_estilo = SalesManualAndScaleEntryStyle::focusLiveScale;
    BalancaDvrCanalEscolha m_painel;
    BalancaDvrCanalEscolha m_plataforma;
    std::optional<QString> m_nomeDvr;

    DvrIntelbrasSettingsSection *m_secaoDvr = nullptr;
    QFrame *m_cartaoModo = nullptr;
    QFrame *m_cartaoFotos = nullptr;
};

}  // namespace qv
