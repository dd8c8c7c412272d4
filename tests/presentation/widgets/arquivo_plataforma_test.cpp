// The save and open dialogs name their filters after what they take.
#include "async_helpers.h"

#include "core/async/spawn.h"
#include "presentation/widgets/arquivo_plataforma.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

TEST(ArquivoPlataformaFilters, TheLabelFollowsTheExtension) {
    struct Case {
        QStringList extensions;
        QString filter;
    };
    const QList<Case> cases{
        {{u"pdf"_s}, u"PDF (*.pdf)"_s},
        {{u"zip"_s}, u"ZIP (*.zip)"_s},
        {{u"csv"_s}, u"CSV (*.csv)"_s},
        {{u"png"_s, u"jpg"_s, u"JPEG"_s}, u"Imagens (*.png *.jpg *.JPEG)"_s},
        // Mixed kinds: one filter each, the first given stays the default.
        {{u"csv"_s, u"png"_s, u"pdf"_s, u"jpg"_s}, u"CSV (*.csv);;Imagens (*.png *.jpg);;PDF (*.pdf)"_s},
        {{u"pdf"_s, u" pdf "_s}, u"PDF (*.pdf)"_s},
        {{}, u"Todos os arquivos (*)"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ArquivoPlataforma::filtroDoDialogo(c.extensions), c.filter) << c.extensions.join(u',').toStdString();
    }
}

TEST(ArquivoPlataformaFilters, ThePdfSaveDialogOffersPdf) {
    QWidget host;
    host.resize(600, 400);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    ArquivoPlataforma files;
    ArquivoParaSalvar file{.titulo = u"Salvar PDF"_s, .nomeArquivo = u"pedidos.pdf"_s, .extensoes = {u"pdf"_s}};
    bool finished = false;
    spawn([](ArquivoPlataforma &f, QWidget *parent, ArquivoParaSalvar what, bool &done) -> QCoro::Task<> {
        auto saving = f.salvarArquivo(parent, std::move(what));
        co_await std::move(saving);
        done = true;
    }(files, &host, file, finished));
    QPointer<QFileDialog> dialog;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                dialog = d;
            }
        }
        return bool(dialog);
    }));
    EXPECT_EQ(dialog->nameFilters(), QStringList{u"PDF (*.pdf)"_s});
    dialog->reject();
    EXPECT_TRUE(waitUntil([&] { return finished; }));
}
