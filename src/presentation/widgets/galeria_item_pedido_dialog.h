#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class QBoxLayout;
class QLabel;

class QToolButton;
class QVariantAnimation;

namespace qv {

class BotaoNavegacao;
class ClockTimer;
class GaleriaPaginas;
class QuarvProgressRing;
class QuarvDialogPrimaryButton;
class QuarvDialogSecondaryButton;

// The texts of the order-line photo gallery.
namespace galeria_textos {
inline const QString kNenhumaFoto = QStringLiteral("Nenhuma foto encontrada para este item.");
// A line's pending photos, none of whose files is on this computer any more.
inline const QString kNenhumaFotoOffline = QStringLiteral("Nenhuma foto offline para este item.");
inline const QString kArquivoNaoEncontrado = QStringLiteral("Arquivo nao encontrado.");
inline const QString kFalhaCarregar = QStringLiteral("Falha ao carregar imagem.");
inline const QString kUrlAusente = QStringLiteral("URL da imagem ausente.");
inline const QString kAguardeCarregar = QStringLiteral("Aguarde carregar a imagem.");
inline const QString kSemImagemSalvar = QStringLiteral("Nenhuma imagem disponivel para salvar.");
inline const QString kSemImagemCompartilhar = QStringLiteral("Nenhuma imagem disponivel para compartilhar.");
inline const QString kTituloSalvar = QStringLiteral("Salvar imagem");
inline const QString kSalvaComSucesso = QStringLiteral("Imagem salva com sucesso.");
inline const QString kFalhaSalvar = QStringLiteral("Falha ao salvar a imagem.");
inline const QString kFalhaCompartilhar = QStringLiteral("Falha ao compartilhar a imagem.");
// On the desktop the shared file goes to the clipboard; the operator is told.
inline const QString kCompartilhadaAreaTransferencia =
    QStringLiteral("Imagem copiada para a area de transferencia.");
inline const QString kDicaCompacta = QStringLiteral("Deslize ou use as setas laterais");
inline const QString kDicaLarga = QStringLiteral("Use as setas do teclado ou os botoes laterais");
inline const QString kRotuloPainel = QStringLiteral("Painel da balanca");
inline const QString kRotuloPlataforma = QStringLiteral("Plataforma de pesagem");
}  // namespace galeria_textos

// The photos of an order item as the service lists them (its "imagens"): only
// the JSON objects, ordered panel first, then platform, then the others, each
// kind by id.
QList<QJsonObject> imagensDoItemPedido(const QJsonObject &item);
// True when "temImagens" is true or "imagens" is a non-empty list.
bool itemPedidoTemImagens(const QJsonObject &item);
// The label of a photo kind ("painel_balanca" → "Painel da balanca", ...).
QString rotuloTipoImagemItemPedido(const std::optional<QString> &tipo);
// The photo maps ordered by kind, then by id (read as an integer, 0 when it
// is not one).
QList<QJsonObject> ordenarImagensItemPedido(const QList<QJsonObject> &imagens);

// One page of the gallery: a local file (a photo still pending on disk) or a
// photo stored on the service.
struct SlideImagemItemPedido {
    QString rotulo;
    std::optional<QString> caminhoLocal;
    QString contentUrl;
    QString caminhoArquivo;

    static SlideImagemItemPedido offline(QString caminhoLocal, QString rotulo);
    static SlideImagemItemPedido remota(QString caminhoArquivo, QString contentUrl, QString rotulo);

    bool operator==(const SlideImagemItemPedido &other) const = default;
};

// The full-screen gallery of an order line's photos: one page per photo,
// swiped, stepped with the side buttons or the arrow keys, each zoomable,
// with the current photo saved to a file or handed on. Pages load one after
// another once it is shown (carregarTodas).
class GaleriaItemPedidoDialog : public QWidget, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    static constexpr int kLarguraCompacta = 520;
    static constexpr std::chrono::milliseconds kDuracaoMensagem{4000};
    static constexpr std::chrono::milliseconds kDuracaoAnimacao{220};

    GaleriaItemPedidoDialog(QList<SlideImagemItemPedido> slides, QString titulo,
                            std::optional<SalesLocalDataSource> dataSource, QWidget *parent = nullptr);
    ~GaleriaItemPedidoDialog() override;

    const QList<SlideImagemItemPedido> &slides() const { return m_slides; }
    const QList<SlideCarregado> &carregados() const { return m_carregados; }
    int indiceAtual() const { return m_indiceAtual; }
    bool compacto() const { return m_compacto; }
    AreaImagemZoomavel *areaPagina(int indice) const;
    GaleriaPaginas *paginas() const { return m_paginas; }
    // The message shown now over the gallery (empty when none).
    QString mensagemAtual() const;

    // "Fotos - <title>", or "Fotos da pesagem" without a title.
    QString textoTitulo() const;
    // "<label>  ·  <page> de <count>".
    QString textoSubtitulo() const;
    // The file name the current photo is saved or shared under.
    QString nomeArquivoCompartilhamento() const;
    // "Material: <title>" and a line break (with a title), then the label.
    QString legendaCompartilhamento() const;

    // Steps to the neighbouring page when there is one (animated).
    void irParaAnterior();
    void irParaProxima();

    // Loads every page, one after another.
    QCoro::Task<> carregarTodas();
    QCoro::Task<> salvarAtual();
    QCoro::Task<> compartilharAtual();

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void montar();
    void aplicarLayout(bool compacto);
    void definirIndice(int indice);
    void atualizarEstado();
    void atualizarTitulo();
    void mostrarMensagem(const QString &mensagem);
    void fechar();

    QList<SlideImagemItemPedido> m_slides;
    QString m_titulo;
    std::optional<SalesLocalDataSource> m_dataSource;
    QList<SlideCarregado> m_carregados;
    int m_indiceAtual = 0;
    bool m_compacto = false;
    bool m_layoutAplicado = false;

    QLabel *m_tituloLabel = nullptr;
    QLabel *m_subtituloLabel = nullptr;
    QToolButton *m_fecharTopo = nullptr;
    BotaoNavegacao *m_anterior = nullptr;
    BotaoNavegacao *m_proxima = nullptr;
    GaleriaPaginas *m_paginas = nullptr;
    QBoxLayout *m_rodape = nullptr;
    QLabel *m_dica = nullptr;
    QuarvProgressRing *m_progresso = nullptr;
    QuarvDialogPrimaryButton *m_salvar = nullptr;
    QuarvDialogPrimaryButton *m_compartilhar = nullptr;
    QuarvDialogSecondaryButton *m_fechar = nullptr;
    QLabel *m_mensagem = nullptr;
    ClockTimer *m_mensagemTimer = nullptr;
};

// The page view of the gallery: the pages side by side, one in view; a
// horizontal drag swipes to the neighbour, and a page step slides with an
// easing-out animation. Tells when it settles on a page.
class GaleriaPaginas : public QWidget {
    Q_OBJECT
public:
    explicit GaleriaPaginas(QWidget *parent = nullptr);

    void adicionarPagina(QWidget *pagina);
    int quantidade() const { return static_cast<int>(m_paginas.size()); }
    int paginaAtual() const { return m_pagina; }
    // The page it is sliding to, else the page shown.
    int paginaAlvo() const { return m_alvo; }
    void animarPara(int pagina, std::chrono::milliseconds duracao);
    bool animando() const;

Q_SIGNALS:
    void assentou(int pagina);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void posicionar();
    void assentar(int pagina);

    QList<QWidget *> m_paginas;
    int m_pagina = 0;
    int m_alvo = 0;
    qreal m_posicao = 0;  // the view's left edge, in pages
    std::optional<qreal> m_inicioArrasto;
    qreal m_posicaoInicioArrasto = 0;
    QPointer<QVariantAnimation> m_animacao;
};

// Opens the gallery over a black barrier (a tap on it closes the gallery) and
// completes when it closes. Without a service client remote pages cannot load.
QCoro::Task<> abrirGaleriaItemPedido(QWidget *contexto, QList<SlideImagemItemPedido> slides, QString titulo,
                                     std::optional<SalesLocalDataSource> dataSource = std::nullopt);

// Shows the photos of a stored order item: the given photo maps, else (with
// an item id of 1 or more) the item's photos read from the service; tells
// "Nenhuma foto encontrada para este item." when there are none.
QCoro::Task<> mostrarImagensRemotasItemPedido(QWidget *contexto, SalesLocalDataSource dataSource,
                                              QList<QJsonObject> imagens, std::optional<qint64> itemId,
                                              QString titulo);

// Shows the pending photos of an operation line (its key), titled with the
// line's material; tells "Nenhuma foto encontrada para este item." when the
// line has none on disk.
QCoro::Task<> mostrarImagensOfflineItemPedido(QWidget *contexto, QString chaveLinha, QString material);

}  // namespace qv
