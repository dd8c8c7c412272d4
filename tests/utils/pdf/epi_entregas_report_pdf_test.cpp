// The protective-equipment delivery report read back with poppler's tools:
// the page, the faces, the first page's header, the employee blocks kept whole
// or carried on over pages, the rows and the signature, and the file name.
#include "async_helpers.h"
#include "pdf_tools.h"
#include "pinned_time_zone.h"

#include "core/clock/clock.h"
#include "domain/entities/company_profile.h"
#include "utils/pdf/epi_entregas_report_pdf.h"
#include "utils/preferences/company_preferences.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {
namespace epi_pdf_test {

const QDateTime kEmitido(QDate(2025, 4, 1), QTime(8, 5));
const QString kPeriodo = u"01/03/2025 até 31/03/2025"_s;
const QString kTitulo = u"RELATÓRIO DE ENTREGA DE EPI"_s;

// An employee with `entregas` deliveries named "<prefixo> 001" onwards, one a
// day from 1 March 2025 at 07:30.
EpiEntregaColaboradorSecao secao(const QString &nome, const QString &cracha, int entregas,
                                 const QString &prefixo = u"Luva"_s) {
    EpiEntregaColaboradorSecao s{nome, cracha, {}};
    // The day starts over after 31, so every date stays in March: delivery 32 falls on 1 March
    // again. The number is padded to three digits, which the row patterns in the tests rely on.
    for (int i = 1; i <= entregas; ++i) {
        s.itens.append({u"%1 %2"_s.arg(prefixo).arg(i, 3, 10, QLatin1Char('0')), u"1"_s,
                        QDateTime(QDate(2025, 3, 1).addDays((i - 1) % 31), QTime(7, 30))});
    }
    return s;
}

// The header test expects most of these fields in print, but neither the corporate name nor the
// complement.
CompanyProfile perfilCompleto() {
    CompanyProfile p;
    p.tradeName = u" Sucata São José "_s;
    p.corporateName = u"São José Reciclagem Ltda"_s;
    p.cnpj = u"11.222.333/0001-81"_s;
    p.street = u"Rua das Pedras"_s;
    p.number = u"120"_s;
    p.complement = u"Galpão 2"_s;
    p.district = u"Centro"_s;
    p.city = u"Campinas"_s;
    p.state = u"SP"_s;
    p.cep = u"13010-000"_s;
    p.phone = u"(19) 3232-0000"_s;
    p.mobile = u"(19) 99999-0000"_s;
    p.email = u"epi@sucata.com.br"_s;
    return p;
}

class EpiEntregasReportPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test's body from running, so without the tools nothing
        // is reported as failed.
        if (!PdfTools::available(u"pdftotext"_s) || !PdfTools::available(u"pdfinfo"_s)) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(dir.isValid());
    }

    // The counter gives each report its own file, so a test can build a second one and still read
    // the first. The files go away with the temporary directory when the fixture is destroyed.
    QString save(const QByteArray &pdf) {
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        return PdfTools::writeFile(dir.path(), u"epi-%1.pdf"_s.arg(++m_count), pdf);
    }

    QString build(const QList<EpiEntregaColaboradorSecao> &secoes, const CompanyProfile &empresa = {},
                  bool mostrarEmpresa = true) {
        // buildWith takes the company switch and the time of issue as arguments, so these tests
        // depend on neither the clock nor the stored setting. The last fixture test covers
        // build(), which reads both.
        return save(EpiEntregasReportPdfBuilder(kPeriodo, secoes, empresa).buildWith(mostrarEmpresa, kEmitido));
    }

    // Page 0 stands for the whole document. A failed read gives an empty text, which then fails
    // the checks that expect words.
    static QString textOf(const QString &path, int page = 0) { return PdfTools::text(path, page).value_or(QString()); }

    PinnedTimeZone zone;
    QTemporaryDir dir;

private:
    int m_count = 0;
};

TEST_F(EpiEntregasReportPdfTest, BlocksThatFitAPageAreKeptWholeWithTheHeaderOnPageOneAndTheCounterOnEvery) {
    // Each block fills most of a page (a row takes two lines: the date
    // wraps in its column): the second and third start on pages of their own
    // instead of being cut.
    const QString path = build({secao(u"Bruno"_s, u"77"_s, 15, u"Bota"_s), secao(u"ana"_s, QString(), 15),
                                secao(u"Não identificado"_s, QString(), 15, u"Capacete"_s)});
    ASSERT_EQ(PdfTools::pageCount(path), 3);
    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    EXPECT_NEAR(size->first, 595.28, 0.5);
    EXPECT_NEAR(size->second, 841.89, 0.5);
    // The helper describes what is wrong with the embedded faces; an empty text means it found
    // nothing.
    EXPECT_EQ(PdfTools::openSansFacesProblem(path), QString());

    const QStringList nomes{u"Bruno"_s, u"ana"_s, u"Não identificado"_s};
    const QStringList itens{u"Bota"_s, u"Luva"_s, u"Capacete"_s};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QString text = textOf(path, page);
        const QStringList lines = PdfTools::lines(text);
        ASSERT_FALSE(lines.isEmpty());
        // Comparing with page == 1 checks both directions at once: the title must be on the first
        // page and must be absent from the others.
        EXPECT_EQ(text.contains(kTitulo), page == 1);
        EXPECT_EQ(text.contains(u"Período: 01/03/2025 até 31/03/2025"_s), page == 1);
        EXPECT_EQ(lines.last(), u"Página %1 de 3"_s.arg(page));
        EXPECT_EQ(text.count(u"Assinatura: ______________________________"_s), 1);
        EXPECT_FALSE(text.contains(u"(continuação)"_s));
        // The page's one block, whole: its 15 rows and none of another's.
        const QString item = itens[page - 1];
        // A row reads as name, three digits and the quantity 1, for example "Bota 001 1". The date
        // and time are not part of the pattern because they wrap onto lines above and below. The
        // final word boundary stops the 1 from matching the start of a longer number.
        EXPECT_EQ(lines.join(u'\n').count(QRegularExpression(u"\\b"_s + item + u" \\d{3} 1\\b"_s)), 15) << text.toStdString();
        for (const QString &other : itens) {
            if (other != item) {
                EXPECT_FALSE(text.contains(other + u" 0"_s));
            }
        }
        EXPECT_TRUE(lines.contains(u"EPI Qtd Data e hora"_s)) << text.toStdString();
    }
    EXPECT_TRUE(PdfTools::lines(textOf(path, 1)).contains(u"Bruno Crachá: 77"_s));
    EXPECT_TRUE(PdfTools::lines(textOf(path, 2)).contains(u"ana Crachá: -"_s));
    EXPECT_TRUE(PdfTools::lines(textOf(path, 3)).contains(u"Não identificado Crachá: -"_s));
}

TEST_F(EpiEntregasReportPdfTest, AnEmployeeLongerThanAPageCarriesOnUnderItsNameAndTheSignatureFollowsTheLastRow) {
    // The second employee's items have another name, so the pattern for Luva rows collects Bruno's
    // deliveries alone.
    const QString path = build({secao(u"Bruno Lima"_s, u"123"_s, 200), secao(u"ana"_s, u"9"_s, 2, u"Óculos"_s)});
    const std::optional<int> pages = PdfTools::pageCount(path);
    ASSERT_TRUE(pages);
    ASSERT_GE(*pages, 5);
    const auto words = PdfTools::words(path);
    ASSERT_TRUE(words);

    QStringList seen;
    int signaturePage = 0;
    for (int page = 1; page <= *pages; ++page) {
        SCOPED_TRACE(page);
        const QString text = textOf(path, page);
        const QStringList lines = PdfTools::lines(text);
        EXPECT_EQ(lines.last(), u"Página %1 de %2"_s.arg(page).arg(*pages));
        EXPECT_EQ(text.contains(kTitulo), page == 1);
        const QRegularExpression row(u"\\bLuva (\\d{3}) 1\\b"_s);
        auto it = row.globalMatch(lines.join(u'\n'));
        int rows = 0;
        while (it.hasNext()) {
            seen.append(it.next().captured(1));
            ++rows;
        }
        if (rows > 0) {
            // Every page the employee's rows reach names it and repeats the
            // table's heading row; only the first without "(continuação)".
            EXPECT_TRUE(lines.contains(page == 1 ? u"Bruno Lima Crachá: 123"_s
                                                 : u"Bruno Lima (continuação) Crachá: 123"_s))
                << text.toStdString();
            EXPECT_TRUE(lines.contains(u"EPI Qtd Data e hora"_s));
        }
        if (text.contains(u"Luva 200"_s)) {
            signaturePage = page;
        }

        // Nothing of the body runs into the foot of the page.
        double footTop = 1e9;
        for (const PdfTools::Word &w : *words) {
            if (w.page == page && w.text == u"Página"_s) {
                footTop = w.yMin;
            }
        }
        for (const PdfTools::Word &w : *words) {
            // y grows down the page. Words that start above the foot must also end more than 4
            // points above it: with the foot at 800, a word starting at 790 has to end before 796.
            // The margin of 1 leaves out the counter's other words, which share the line with
            // "Página" and may start a fraction higher.
            if (w.page == page && w.yMin < footTop - 1 && w.text != u"Página"_s) {
                EXPECT_LT(w.yMax, footTop - 4) << w.text.toStdString();
            }
        }
    }
    // Every row once, in order.
    ASSERT_EQ(seen.size(), 200);
    // The page loop appended the numbers in reading order, so a lost, repeated or swapped row
    // shows up as a wrong number at its index.
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(seen[i].toInt(), i + 1);
    }
    // Bruno's signature under its last row, on that row's page; ana's block
    // follows with its own.
    ASSERT_GT(signaturePage, 1);
    double lastRow = -1;
    double signature = -1;
    for (const PdfTools::Word &w : *words) {
        if (w.page == signaturePage && w.text == u"200"_s) {
            lastRow = w.yMax;
        }
        // The second employee's signature may fall on the same page, so the first one found is
        // kept.
        if (w.page == signaturePage && w.text == u"Assinatura:"_s && signature < 0) {
            signature = w.yMin;
        }
    }
    // A larger y is lower on the page. If no signature was found, the value is still -1 and the
    // check fails.
    EXPECT_GT(signature, lastRow);
    EXPECT_EQ(textOf(path).count(u"Assinatura: "_s), 2);
    EXPECT_EQ(PdfTools::lines(textOf(path)).count(u"ana Crachá: 9"_s), 1);
    // Bruno's rows fill every page up to the one with the signature, and each page after the first
    // carries the mark once: a signature on page 5 means four marks. The second employee's block
    // must add none.
    EXPECT_EQ(textOf(path).count(u"(continuação)"_s), signaturePage - 1);
}

TEST_F(EpiEntregasReportPdfTest, RowsPrintTheirTextsAndADateOnlyWhenThereIsOne) {
    EpiEntregaColaboradorSecao s{u"Carla Dias"_s, u"M-0042"_s, {}};
    s.itens.append({u"Luva nitrílica"_s, u"2.0"_s, QDateTime(QDate(2025, 3, 5), QTime(14, 30))});
    // The quantity is a text and prints as given; the missing date prints as a dash of its own.
    s.itens.append({u"Item #15"_s, u"-"_s, std::nullopt});
    const QString path = build({s});
    EXPECT_EQ(PdfTools::pageCount(path), 1);
    const QStringList lines = PdfTools::lines(textOf(path));
    EXPECT_TRUE(lines.contains(u"Carla Dias Crachá: M-0042"_s));
    // The date and time wrap in their column, around the row's middle line.
    const qsizetype row = lines.indexOf(u"Luva nitrílica 2.0"_s);
    // indexOf gives -1 for a missing line, and the next check reads the line before this one, so
    // the row must be at 1 or later. The two-line date cell is centred on the one-line cells,
    // which puts the date above the row and the time below it.
    ASSERT_GT(row, 0) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.value(row - 1), u"05/03/2025"_s);
    EXPECT_EQ(lines.value(row + 1), u"14:30"_s);
    EXPECT_TRUE(lines.contains(u"Item #15 - -"_s));
    EXPECT_TRUE(lines.contains(u"Assinatura: ______________________________"_s));
    EXPECT_EQ(lines.last(), u"Página 1 de 1"_s);
}

TEST_F(EpiEntregasReportPdfTest, WithoutSectionsOnePageSaysSo) {
    const QString path = build({});
    EXPECT_EQ(PdfTools::pageCount(path), 1);
    const QString text = textOf(path);
    EXPECT_TRUE(text.contains(u"Nenhuma entrega de EPI encontrada no período selecionado."_s));
    EXPECT_TRUE(text.contains(kTitulo));
    EXPECT_FALSE(text.contains(u"Assinatura"_s));
    EXPECT_EQ(PdfTools::lines(text).last(), u"Página 1 de 1"_s);
}

TEST_F(EpiEntregasReportPdfTest, TheHeaderShowsTheCompanyOnlyWhenTheSwitchSaysSo) {
    // The words above the header's rule, split at the middle of the page.
    const auto header = [](const QString &path, bool leftSide) {
        const auto words = PdfTools::words(path);
        double blockTop = 1e9;
        for (const PdfTools::Word &w : words.value_or(QList<PdfTools::Word>())) {
            // The employee's name marks where the body starts, so everything that ends above its
            // topmost appearance is header. The sections passed in must therefore use the name
            // "Ana", written exactly so.
            if (w.page == 1 && w.text == u"Ana"_s) {
                blockTop = std::min(blockTop, w.yMin);
            }
        }
        QStringList out;
        for (const PdfTools::Word &w : words.value_or(QList<PdfTools::Word>())) {
            // A word counts as left only if it ends before the middle of the page; one that
            // crosses the middle belongs to the right side.
            if (w.page == 1 && w.yMax < blockTop && (w.xMax < w.pageWidth / 2) == leftSide) {
                out.append(w.text);
            }
        }
        return out.join(u' ');
    };
    const QList<EpiEntregaColaboradorSecao> one{secao(u"Ana"_s, QString(), 1)};

    const QString hidden = build(one, perfilCompleto(), false);
    EXPECT_EQ(header(hidden, true), QString());
    EXPECT_EQ(header(hidden, false),
              u"RELATÓRIO DE ENTREGA DE EPI Período: 01/03/2025 até 31/03/2025 Emitido em 01/04/2025 08:05"_s);

    // With the switch on but an empty profile, the program's name stands in for the company's.
    EXPECT_EQ(header(build(one, CompanyProfile{}, true), true), u"Quarvex"_s);

    const QString full = build(one, perfilCompleto(), true);
    EXPECT_EQ(header(full, true),
              u"Sucata São José CNPJ: 11.222.333/0001-81 Rua das Pedras, 120 · Centro · Campinas - SP · CEP "
              u"13010-000 Tel. (19) 3232-0000 · Cel. (19) 99999-0000 · epi@sucata.com.br"_s);
    EXPECT_EQ(header(full, false), header(hidden, false));
}

TEST_F(EpiEntregasReportPdfTest, BuildReadsTheClockAndTheSwitch) {
    // The clock is declared before the object that installs it, so it is destroyed after it and
    // stays valid for as long as it is installed.
    FakeClock clock(QDateTime(QDate(2025, 5, 10), QTime(17, 40)));
    ScopedClock installed(&clock);
    CompanyProfile empresa;
    empresa.tradeName = u"Ferro Velho Tupã"_s;
    const EpiEntregasReportPdfBuilder builder(u"—"_s, {secao(u"Ana"_s, QString(), 1)}, empresa);

    const QString shown = save(runTask(builder.build()));
    EXPECT_TRUE(textOf(shown).contains(u"Emitido em 10/05/2025 17:40"_s));
    // The dash may come back from the PDF as a plain hyphen, so either form is accepted.
    EXPECT_TRUE(textOf(shown).contains(u"Período: —"_s) || textOf(shown).contains(u"Período: -"_s));
    EXPECT_TRUE(textOf(shown).contains(u"Ferro Velho Tupã"_s));

    // The same builder is used again after the setting changes, which shows that the switch is
    // read at each build and not when the builder is made.
    CompanyPreferences::setShowCompanyDataOnPdfReports(false);
    const QString hidden = save(runTask(builder.build()));
    EXPECT_FALSE(textOf(hidden).contains(u"Ferro Velho"_s));
    EXPECT_TRUE(textOf(hidden).contains(kTitulo));
}

TEST(EpiEntregasReportFileName, EveryRunOfOtherCharactersBecomesOneUnderscore) {
    struct Case {
        QString label;
        QString name;
    };
    // ASCII letters, digits and hyphens stay; each run of other characters becomes one underscore,
    // so the "é " of "até 31" gives "at_31" and a check mark, an emoji and the blanks around them
    // give one together. The rule covers the label alone: a lone dash becomes "_" after the
    // prefix's own underscore, which makes two.
    const Case cases[] = {
        {u"01/03/2025 até 31/03/2025"_s, u"relatorio_entrega_epi_01_03_2025_at_31_03_2025.pdf"_s},
        {u"—"_s, u"relatorio_entrega_epi__.pdf"_s},
        {QString(), u"relatorio_entrega_epi_.pdf"_s},
        {u"a__b - c"_s, u"relatorio_entrega_epi_a_b_-_c.pdf"_s},
        {u"x ✓ 😀 y"_s, u"relatorio_entrega_epi_x_y.pdf"_s},
        {u"Março-2025"_s, u"relatorio_entrega_epi_Mar_o-2025.pdf"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_EQ(EpiEntregasReportPdfBuilder::nomeArquivoSugerido(c.label), c.name);
    }
}

}  // namespace epi_pdf_test
}  // namespace
