#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"

#include "core/crypto/crypto.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/galeria_item_pedido_dialog.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/botao_navegacao.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace qv::galeria_textos;

namespace {

QByteArray galeriaJpeg(QColor color, int width = 64, int height = 48) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

QByteArray galeriaReadAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject galeriaFoto(const QJsonValue &tipo, const QJsonValue &id) { return QJsonObject{{"tipo", tipo}, {"id", id}}; }

QList<QJsonValue> galeriaIds(const QList<QJsonObject> &fotos) {
    QList<QJsonValue> out;
    for (const QJsonObject &f : fotos) {
        out.append(f.value("id"));
    }
    return out;
}

// A save and share layer that fails, to show how the gallery reports it.
class FailingFiles final : public ArquivoPlataforma {
public:
    QCoro::Task<std::optional<QString>> salvarArquivo(QWidget *, ArquivoParaSalvar) override {
        throw std::runtime_error("disco cheio");
        co_return std::nullopt;
    }
    QCoro::Task<QString> compartilharArquivo(QWidget *, ArquivoParaCompartilhar arquivo) override {
        shared = arquivo;
        throw std::runtime_error("sem destino");
        co_return QString();
    }
    std::optional<ArquivoParaCompartilhar> shared;
};

// --- the photo maps ---

TEST(GaleriaItemPedidoFotos, OrdersByKindThenNumericId) {
    const QList<QJsonObject> mixed = {galeriaFoto("outro", 9), galeriaFoto("plataforma_pesagem", 4), galeriaFoto("PAINEL_BALANCA ", 7)};
    EXPECT_EQ(galeriaIds(ordenarImagensItemPedido(mixed)), (QList<QJsonValue>{7, 4, 9}));

    const QList<QJsonObject> sameKind = {galeriaFoto("painel_balanca", "12"), galeriaFoto("painel_balanca", "x"),
                                         galeriaFoto("painel_balanca", 3), QJsonObject{{"tipo", "painel_balanca"}}};
    EXPECT_EQ(galeriaIds(ordenarImagensItemPedido(sameKind)),
              (QList<QJsonValue>{"x", QJsonValue(QJsonValue::Undefined), 3, "12"}));

    const QJsonObject item{{"imagens", QJsonArray{galeriaFoto("outro", 2), 5, "texto", galeriaFoto("painel_balanca", 8)}}};
    EXPECT_EQ(galeriaIds(imagensDoItemPedido(item)), (QList<QJsonValue>{8, 2}));
    EXPECT_TRUE(imagensDoItemPedido(QJsonObject{{"imagens", QJsonObject{{"a", 1}}}}).isEmpty());
    EXPECT_TRUE(imagensDoItemPedido(QJsonObject{}).isEmpty());
}

TEST(GaleriaItemPedidoFotos, ItemHasPhotosAndKindLabels) {
    struct Case {
        QJsonObject item;
        bool has;
    };
    const QList<Case> cases = {
        {QJsonObject{{"temImagens", false}, {"imagens", QJsonArray{}}}, false},
        {QJsonObject{{"temImagens", true}}, true},
        {QJsonObject{{"imagens", QJsonArray{galeriaFoto("outro", 1)}}}, true},
        {QJsonObject{{"temImagens", "true"}, {"imagens", "x"}}, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(itemPedidoTemImagens(c.item), c.has) << QJsonDocument(c.item).toJson().constData();
    }

    const QList<std::pair<std::optional<QString>, QString>> labels = {
        {QStringLiteral(" Painel_Balanca "), QStringLiteral("Painel da balanca")},
        {QStringLiteral("plataforma_pesagem"), QStringLiteral("Plataforma de pesagem")},
        {QStringLiteral("  Lateral "), QStringLiteral("Lateral")},
        {QStringLiteral("   "), QStringLiteral("Foto")},
        {std::nullopt, QStringLiteral("Foto")},
    };
    for (const auto &[tipo, rotulo] : labels) {
        EXPECT_EQ(rotuloTipoImagemItemPedido(tipo), rotulo);
    }
}

// --- the gallery ---

class GaleriaItemPedido : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-1"), QStringLiteral("1005"));
        host.resize(1000, 800);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    static GaleriaItemPedidoDialog *openGallery() {
        GaleriaItemPedidoDialog *found = nullptr;
        waitUntil([&] {
            for (QuarvDialogRoute *route : visibleRoutes()) {
                if (auto *g = route->findChild<GaleriaItemPedidoDialog *>()) {
                    found = g;
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    static bool loaded(GaleriaItemPedidoDialog *g) {
        for (const SlideCarregado &s : g->carregados()) {
            if (s.carregando) {
                return false;
            }
        }
        return true;
    }
    static QAbstractButton *button(GaleriaItemPedidoDialog *g, const QString &text) { return findButton(g, text); }

    // A line with both pending photos on disk.
    QString lineWithPhotos() {
        const QString key = crypto::uuidV4();
        runTask(ItemPedidoImagensPendentes::salvar(key, painel, plataforma));
        return key;
    }

    QWidget host;
    const QByteArray painel = galeriaJpeg(Qt::red);
    const QByteArray plataforma = galeriaJpeg(Qt::blue);
};

TEST_F(GaleriaItemPedido, LocalPhotosOpenLoadAndStepWithKeysAndSideButtons) {
    const QString key = lineWithPhotos();
    auto task = mostrarImagensOfflineItemPedido(&host, key, QStringLiteral("COBRE 1"));
    GaleriaItemPedidoDialog *g = openGallery();
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitUntil([&] { return loaded(g); }));
    EXPECT_EQ(g->carregados().at(0).bytes, painel);
    EXPECT_EQ(g->carregados().at(1).bytes, plataforma);
    EXPECT_TRUE(g->areaPagina(0)->temImagem());
    EXPECT_EQ(g->window()->focusWidget(), g);

    EXPECT_EQ(g->findChild<QLabel *>(QStringLiteral("galeriaTitulo"))->text(), QStringLiteral("Fotos - COBRE 1"));
    auto *subtitle = g->findChild<QLabel *>(QStringLiteral("galeriaSubtitulo"));
    EXPECT_EQ(subtitle->text(), QStringLiteral("Painel da balanca  \u00B7  1 de 2"));
    auto *hint = g->findChild<QLabel *>(QStringLiteral("galeriaDica"));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), kDicaLarga);
    auto *previous = g->findChild<BotaoNavegacao *>(QStringLiteral("galeriaAnterior"));
    auto *next = g->findChild<BotaoNavegacao *>(QStringLiteral("galeriaProxima"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(next->toolTip(), QStringLiteral("Proxima foto"));
    EXPECT_TRUE(button(g, QStringLiteral("Salvar"))->isEnabled());

    QTest::keyClick(g, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return g->indiceAtual() == 1; }));
    EXPECT_EQ(subtitle->text(), QStringLiteral("Plataforma de pesagem  \u00B7  2 de 2"));
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    QTest::keyClick(g, Qt::Key_Right);  // nothing further
    pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(g->indiceAtual(), 1);

    // A held key repeats: only the first press moves.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(g, &repeat);
    pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(g->indiceAtual(), 1);

    click(previous);
    ASSERT_TRUE(waitUntil([&] { return g->indiceAtual() == 0; }));

    QPointer<QuarvDialogRoute> route = QuarvDialogRoute::enclosing(g);
    QTest::keyClick(g, Qt::Key_Escape);
    runTask(std::move(task));
    EXPECT_FALSE(route && route->isVisible());
}

TEST_F(GaleriaItemPedido, ASwipeTurnsThePageInTheCompactLayout) {
    host.resize(480, 800);
    pumpEvents();
    const QString key = lineWithPhotos();
    auto task = mostrarImagensOfflineItemPedido(&host, key, QString());
    GaleriaItemPedidoDialog *g = openGallery();
    ASSERT_TRUE(g);
    EXPECT_TRUE(g->compacto());
    EXPECT_EQ(g->size(), QSize(464, 768));
    EXPECT_FALSE(g->findChild<BotaoNavegacao *>(QStringLiteral("galeriaAnterior"))->isVisible());
    EXPECT_EQ(g->findChild<QLabel *>(QStringLiteral("galeriaDica"))->text(), kDicaCompacta);
    EXPECT_EQ(g->findChild<QLabel *>(QStringLiteral("galeriaTitulo"))->text(), QStringLiteral("Fotos da pesagem"));
    ASSERT_TRUE(waitUntil([&] { return loaded(g); }));

    GaleriaPaginas *pages = g->paginas();
    const QPoint from(pages->width() - 20, pages->height() / 2);
    const QPoint to(20, pages->height() / 2);
    QTest::mousePress(g->areaPagina(0), Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), g->areaPagina(0)->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g->areaPagina(0), &move);
    QTest::mouseRelease(g->areaPagina(0), Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(waitUntil([&] { return g->indiceAtual() == 1; }));

    // A tap on the barrier closes it.
    QuarvDialogRoute *route = QuarvDialogRoute::enclosing(g);
    tapBarrier(route);
    runTask(std::move(task));
}

TEST_F(GaleriaItemPedido, WideLayoutTakesMostOfTheWindow) {
    GaleriaItemPedidoDialog g({SlideImagemItemPedido::offline(QStringLiteral("/nada"), QStringLiteral("Foto"))},
                              QStringLiteral("  "), std::nullopt);
    g.adaptToScreen(QuarvScreenMetrics{.size = QSize(1000, 800)});
    EXPECT_FALSE(g.compacto());
    EXPECT_EQ(g.size(), QSize(920, 736));
    g.adaptToScreen(QuarvScreenMetrics{.size = QSize(519, 700)});
    EXPECT_TRUE(g.compacto());
    g.adaptToScreen(QuarvScreenMetrics{.size = QSize(520, 700)});
    EXPECT_FALSE(g.compacto());
}

TEST_F(GaleriaItemPedido, ServicePhotosAreReadForTheItemOrderedAndFetched) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/5/imagens"),
               FakeReply::json(QJsonObject{
                   {"imagens", QJsonArray{QJsonObject{{"id", 2}, {"tipo", "plataforma_pesagem"},
                                                      {"caminhoArquivo", "pedidos/5/plataforma.jpg"}},
                                          QJsonObject{{"id", 1}, {"tipo", "painel_balanca"},
                                                      {"contentUrl", "/api/itens-pedido/5/imagem/1"}},
                                          QJsonObject{{"id", 3}, {"tipo", "lateral"},
                                                      {"content_url", "/api/itens-pedido/5/imagem/3"}}}}}));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/5/imagem/1"),
               FakeReply::text(painel, 200, "image/jpeg"));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/imagem/content"),
               FakeReply::text(plataforma, 200, "image/jpeg"));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/5/imagem/3"), FakeReply::empty(404));

    auto task = mostrarImagensRemotasItemPedido(&host, SalesLocalDataSource(), {}, 5, QStringLiteral("Cobre"));
    GaleriaItemPedidoDialog *g = openGallery();
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitUntil([&] { return loaded(g); }));
    ASSERT_EQ(g->slides().size(), 3);
    EXPECT_EQ(g->slides().at(0),
              SlideImagemItemPedido::remota({}, QStringLiteral("/api/itens-pedido/5/imagem/1"),
                                            QStringLiteral("Painel da balanca")));
    EXPECT_EQ(g->slides().at(1), SlideImagemItemPedido::remota(QStringLiteral("pedidos/5/plataforma.jpg"), {},
                                                               QStringLiteral("Plataforma de pesagem")));
    EXPECT_EQ(g->slides().at(2).rotulo, QStringLiteral("lateral"));
    EXPECT_EQ(g->carregados().at(0).bytes, painel);
    EXPECT_EQ(g->carregados().at(1).bytes, plataforma);
    EXPECT_EQ(service.lastRequest("GET", "/api/itens-pedido/imagem/content").query.queryItemValue("remote_path", QUrl::FullyDecoded),
              QStringLiteral("pedidos/5/plataforma.jpg"));
    // The failing page shows its error; its buttons stay off.
    EXPECT_EQ(g->carregados().at(2), SlideCarregado::carregado(std::nullopt, kFalhaCarregar));
    QTest::keyClick(g, Qt::Key_Right);
    QTest::keyClick(g, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return g->indiceAtual() == 2; }));
    EXPECT_EQ(g->areaPagina(2)->textoErro(), kFalhaCarregar);
    EXPECT_FALSE(button(g, QStringLiteral("Salvar"))->isEnabled());
    EXPECT_FALSE(button(g, QStringLiteral("Compartilhar"))->isEnabled());
    runTask(g->salvarAtual());
    EXPECT_EQ(g->mensagemAtual(), kSemImagemSalvar);
    runTask(g->compartilharAtual());
    EXPECT_EQ(g->mensagemAtual(), kSemImagemCompartilhar);

    click(button(g, QStringLiteral("Fechar")));
    runTask(std::move(task));
}

TEST_F(GaleriaItemPedido, NoPhotosTellsSoAndAskTheServiceOnlyForAnItemId) {
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/8/imagens"),
               FakeReply::json(QJsonObject{{"imagens", QJsonArray{}}}));
    const int before = static_cast<int>(service.requests().size());
    runTask(mostrarImagensRemotasItemPedido(&host, SalesLocalDataSource(), {}, std::nullopt, QStringLiteral("x")));
    runTask(mostrarImagensRemotasItemPedido(&host, SalesLocalDataSource(), {}, 0, QStringLiteral("x")));
    EXPECT_EQ(service.requests().size(), before);
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, kNenhumaFoto);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));

    runTask(mostrarImagensRemotasItemPedido(&host, SalesLocalDataSource(), {}, 8, QStringLiteral("x")));
    EXPECT_EQ(service.count("GET", "/api/itens-pedido/8/imagens"), 1);
    EXPECT_TRUE(visibleRoutes().isEmpty());

    runTask(mostrarImagensOfflineItemPedido(&host, crypto::uuidV4(), QStringLiteral("x")));
    EXPECT_EQ(lastFeedback()->message, kNenhumaFotoOffline);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    EXPECT_TRUE(visibleRoutes().isEmpty());
}

// The line still lists its photos, but their files were removed from disk
// after the row was drawn: no gallery of missing files, the offline text.
TEST_F(GaleriaItemPedido, AnOfflineLineWhosePhotoFilesAreGoneOpensNoGallery) {
    const QString key = lineWithPhotos();
    const std::optional<ItemPedidoImagensOffline> fotos = ItemPedidoImagensPendentes::obter(key);
    ASSERT_TRUE(fotos && fotos->caminhoPainel && fotos->caminhoPlataforma);
    ASSERT_TRUE(QFile::remove(*fotos->caminhoPainel));
    ASSERT_TRUE(QFile::remove(*fotos->caminhoPlataforma));

    runTask(mostrarImagensOfflineItemPedido(&host, key, QStringLiteral("Cobre")));
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, kNenhumaFotoOffline);
    EXPECT_EQ(lastFeedback()->duration, std::chrono::milliseconds(4000));
    EXPECT_TRUE(visibleRoutes().isEmpty());

    // One file left on disk is enough: the gallery opens with both pages, the
    // missing one saying so.
    const QString other = lineWithPhotos();
    const std::optional<ItemPedidoImagensOffline> some = ItemPedidoImagensPendentes::obter(other);
    ASSERT_TRUE(some && some->caminhoPainel);
    ASSERT_TRUE(QFile::remove(*some->caminhoPainel));
    auto task = mostrarImagensOfflineItemPedido(&host, other, QStringLiteral("Cobre"));
    GaleriaItemPedidoDialog *g = openGallery();
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitUntil([&] { return loaded(g); }));
    ASSERT_EQ(g->carregados().size(), 2);
    EXPECT_EQ(g->carregados().at(0).erro, kArquivoNaoEncontrado);
    EXPECT_EQ(g->carregados().at(1).bytes, plataforma);
    QTest::keyClick(g, Qt::Key_Escape);
    runTask(std::move(task));
}

TEST_F(GaleriaItemPedido, WithoutAServiceClientOrAFileThePagesShowWhy) {
    const QList<SlideImagemItemPedido> slides = {
        SlideImagemItemPedido::remota(QStringLiteral("pedidos/1.jpg"), QStringLiteral("/api/x"), QStringLiteral("A")),
        SlideImagemItemPedido::remota({}, {}, QStringLiteral("B")),
        SlideImagemItemPedido::offline(QDir::temp().filePath(QStringLiteral("sumiu.jpg")), QStringLiteral("C")),
    };
    auto task = abrirGaleriaItemPedido(&host, slides, QStringLiteral("Latao"));
    GaleriaItemPedidoDialog *g = openGallery();
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitUntil([&] { return loaded(g); }));
    EXPECT_EQ(g->carregados().at(0).erro, kUrlAusente);
    EXPECT_EQ(g->carregados().at(1).erro, kUrlAusente);
    EXPECT_EQ(g->carregados().at(2).erro, kArquivoNaoEncontrado);
    EXPECT_TRUE(service.requests().isEmpty());
    QTest::keyClick(g, Qt::Key_Escape);
    runTask(std::move(task));

    // With a client, a slide without any address still has none.
    GaleriaItemPedidoDialog withClient({SlideImagemItemPedido::remota(QStringLiteral("  "), {}, QStringLiteral("B"))},
                                       {}, SalesLocalDataSource());
    runTask(withClient.carregarTodas());
    EXPECT_EQ(withClient.carregados().at(0).erro, kUrlAusente);
}

TEST_F(GaleriaItemPedido, SinglePhotoHasNoHintAndNoSideButtons) {
    GaleriaItemPedidoDialog g({SlideImagemItemPedido::offline(QStringLiteral("/nada"), QStringLiteral("Foto"))},
                              QStringLiteral("Cobre"), std::nullopt);
    g.show();
    EXPECT_FALSE(g.findChild<QLabel *>(QStringLiteral("galeriaDica"))->isVisible());
    EXPECT_FALSE(g.findChild<BotaoNavegacao *>(QStringLiteral("galeriaAnterior"))->isEnabled());
    EXPECT_FALSE(g.findChild<BotaoNavegacao *>(QStringLiteral("galeriaProxima"))->isEnabled());
    // Still loading: saving and sharing wait.
    EXPECT_FALSE(findButton(&g, QStringLiteral("Salvar"))->isEnabled());
    runTask(g.salvarAtual());
    EXPECT_EQ(g.mensagemAtual(), kAguardeCarregar);
    runTask(g.compartilharAtual());
    EXPECT_EQ(g.mensagemAtual(), kAguardeCarregar);
}

TEST_F(GaleriaItemPedido, FileNameAndCaptionOfTheCurrentPhoto) {
    struct Case {
        QString label;
        QString name;
    };
    const QList<Case> cases = {
        {QStringLiteral("Painel da balanca \u2022 COBRE 1"), QStringLiteral("pesagem_3_painel_da_balanca_cobre_1.jpg")},
        {QStringLiteral("#@!"), QStringLiteral("pesagem_3_foto.jpg")},
        {QStringLiteral("__Lado__"), QStringLiteral("pesagem_3_lado.jpg")},
    };
    for (const Case &c : cases) {
        const SlideImagemItemPedido other = SlideImagemItemPedido::offline(QStringLiteral("/a"), QStringLiteral("x"));
        GaleriaItemPedidoDialog g({other, other, SlideImagemItemPedido::offline(QStringLiteral("/a"), c.label)},
                                  QStringLiteral(" Cobre "), std::nullopt);
        g.resize(600, 400);
        g.show();
        g.irParaProxima();
        ASSERT_TRUE(waitUntil([&] { return g.indiceAtual() == 1; }));
        g.irParaProxima();
        ASSERT_TRUE(waitUntil([&] { return g.indiceAtual() == 2; }));
        EXPECT_EQ(g.nomeArquivoCompartilhamento(), c.name);
        EXPECT_EQ(g.legendaCompartilhamento(), QStringLiteral("Material: Cobre\n") + c.label);
    }
    GaleriaItemPedidoDialog untitled({SlideImagemItemPedido::offline(QStringLiteral("/a"), QStringLiteral("Painel da balanca"))},
                                     {}, std::nullopt);
    EXPECT_EQ(untitled.nomeArquivoCompartilhamento(), QStringLiteral("pesagem_1_painel_da_balanca.jpg"));
    EXPECT_EQ(untitled.legendaCompartilhamento(), QStringLiteral("Painel da balanca"));
}

TEST_F(GaleriaItemPedido, SaveWritesTheChosenFileAndCancelSaysNothing) {
    const QString key = lineWithPhotos();
    auto task = mostrarImagensOfflineItemPedido(&host, key, QStringLiteral("Cobre"));
    GaleriaItemPedidoDialog *g = openGallery();
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitUntil([&] { return loaded(g); }));
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());

    auto chooseIn = [](const QString &path) {
        QFileDialog *dialog = nullptr;
        waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                    dialog = d;
                }
            }
            return dialog != nullptr;
        });
        if (!dialog) {
            return QString();
        }
        const QString offered = dialog->selectedFiles().value(0);
        const QString title = dialog->windowTitle();
        if (path.isEmpty()) {
            dialog->reject();
        } else {
            dialog->selectFile(path);
            static_cast<QDialog *>(dialog)->accept();
        }
        return title + QLatin1Char('|') + QFileInfo(offered).fileName();
    };

    click(button(g, QStringLiteral("Salvar")));
    EXPECT_EQ(chooseIn(target.filePath(QStringLiteral("painel"))),
              QStringLiteral("Salvar imagem|pesagem_1_painel_da_balanca.jpg"));
    ASSERT_TRUE(waitUntil([&] { return g->mensagemAtual() == kSalvaComSucesso; }));
    EXPECT_EQ(galeriaReadAll(target.filePath(QStringLiteral("painel.jpg"))), painel) << "the extension is added";

    click(button(g, QStringLiteral("Salvar")));
    EXPECT_FALSE(chooseIn(QString()).isEmpty());
    pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(g->mensagemAtual(), kSalvaComSucesso) << "the earlier message only";
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 1);

    QTest::keyClick(g, Qt::Key_Escape);
    runTask(std::move(task));
}

TEST_F(GaleriaItemPedido, ShareLeavesTheFileOnTheClipboard) {
    const QString key = lineWithPhotos();
    auto task = mostrarImagensOfflineItemPedido(&host, key, QStringLiteral("Cobre"));
    GaleriaItemPedidoDialog *g = openGallery();
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitUntil([&] { return loaded(g); }));
    QTest::keyClick(g, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] { return g->indiceAtual() == 1; }));
    runTask(g->compartilharAtual());
    EXPECT_EQ(g->mensagemAtual(), kCompartilhadaAreaTransferencia);
    const QString path =
        QDir(ArquivoPlataforma::pastaCompartilhamento()).filePath(QStringLiteral("pesagem_2_plataforma_de_pesagem.jpg"));
    EXPECT_EQ(galeriaReadAll(path), plataforma);
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_EQ(clip->text(), path);
    QTest::keyClick(g, Qt::Key_Escape);
    runTask(std::move(task));
}

TEST_F(GaleriaItemPedido, SaveAndShareFailuresAreLoggedAndToldWhileTheGalleryStaysOpen) {
    FailingFiles &files = putInScope<ArquivoPlataforma, FailingFiles>();
    QStringList logged;
    const int sink = Logger::addSink([&logged](const LogRecord &r) { logged.append(r.message); });
    const QString key = lineWithPhotos();
    auto task = mostrarImagensOfflineItemPedido(&host, key, QStringLiteral(" Cobre "));
    GaleriaItemPedidoDialog *g = openGallery();
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitUntil([&] { return loaded(g); }));

    runTask(g->salvarAtual());
    EXPECT_EQ(g->mensagemAtual(), kFalhaSalvar);
    runTask(g->compartilharAtual());
    EXPECT_EQ(g->mensagemAtual(), kFalhaCompartilhar);
    Logger::removeSink(sink);
    EXPECT_TRUE(logged.contains(QStringLiteral("Erro ao salvar imagem do item: disco cheio")));
    EXPECT_TRUE(logged.contains(QStringLiteral("Erro ao compartilhar imagem do item: sem destino")));
    ASSERT_TRUE(files.shared);
    EXPECT_EQ(files.shared->tipoMime, QStringLiteral("image/jpeg"));
    EXPECT_EQ(files.shared->nomeArquivo, QStringLiteral("pesagem_1_painel_da_balanca.jpg"));
    EXPECT_EQ(files.shared->texto, QStringLiteral("Material: Cobre\nPainel da balanca"));
    EXPECT_EQ(files.shared->assunto, QStringLiteral("Cobre"));
    EXPECT_EQ(files.shared->bytes, painel);

    QuarvDialogRoute *route = QuarvDialogRoute::enclosing(g);
    EXPECT_TRUE(route->isVisible());
    QTest::keyClick(g, Qt::Key_Escape);
    runTask(std::move(task));
}

TEST_F(GaleriaItemPedido, ClosingWhilePagesLoadChangesNothingAfterwards) {
    service.hold(QStringLiteral("/api/itens-pedido/5/imagem/1"));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/itens-pedido/5/imagem/1"),
               FakeReply::text(painel, 200, "image/jpeg"));
    const QList<QJsonObject> fotos = {QJsonObject{{"tipo", "painel_balanca"}, {"content_url", "/api/itens-pedido/5/imagem/1"}}};
    auto task = mostrarImagensRemotasItemPedido(&host, SalesLocalDataSource(), fotos, 5, QStringLiteral("Cobre"));
    GaleriaItemPedidoDialog *g = openGallery();
    ASSERT_TRUE(g);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(QStringLiteral("/api/itens-pedido/5/imagem/1")) == 1; }));
    EXPECT_EQ(service.count("GET", "/api/itens-pedido/5/imagens"), 0) << "the given photos are used";
    EXPECT_TRUE(g->findChild<QWidget *>(QStringLiteral("galeriaCarregando"))->isVisible());
    QPointer<GaleriaItemPedidoDialog> gallery = g;
    QTest::keyClick(g, Qt::Key_Escape);
    runTask(std::move(task));
    ASSERT_TRUE(waitUntil([&] { return !gallery; }));
    service.release(QStringLiteral("/api/itens-pedido/5/imagem/1"));
    pumpEvents(std::chrono::milliseconds(100));
}

}  // namespace
