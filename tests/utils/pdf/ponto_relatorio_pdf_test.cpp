// The time report's document read back with poppler's tools: pages and their
// counters over several employees, the header's company side, the employee
// block, the tables and the colour of the final balance.
#include "async_helpers.h"
#include "pdf_tools.h"
#include "pinned_time_zone.h"

#include "core/clock/clock.h"
#include "domain/entities/company_profile.h"
#include "utils/pdf/ponto_relatorio_pdf.h"
#include "utils/preferences/company_preferences.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A fixed issue time passed to `buildWith`, so the pages' "Emitido em 02/04/2024 09:15" can be
// compared exactly instead of following the day the test runs.
const QDateTime kEmitido(QDate(2024, 4, 2), QTime(9, 15));

// A period whose net balance reads `saldo` minutes (worked minus expected).
PontoApuracaoPeriodo periodoComSaldo(int saldoMinutos) {
    PontoApuracaoPeriodo periodo;
    periodo.horasEsperadas = std::chrono::minutes(8 * 60);
    // Expected time stays at 480 minutes and only the worked side moves. A `saldoMinutos` of 180
    // gives 660 minutes worked and prints as +3h; -45 gives 435 and prints as -45min.
    periodo.horasTrabalhadas = std::chrono::minutes(8 * 60 + saldoMinutos);
    periodo.diasEscalados = 1;
    periodo.diasTrabalhados = 1;
    return periodo;
}

// One employee over `dias` days from 1 March 2024, each with `batidas` punch
// lines.
PontoRelatorioColaboradorSecao secao(const QString &nome, const QString &cpf, std::optional<qint64> codigo,
                                     int dias, int batidas, int saldoMinutos = 0) {
    PontoRelatorioColaboradorSecao s;
    s.nome = nome;
    s.cpfFormatado = cpf;
    s.codigo = codigo;
    // The period's figures come from `saldoMinutos` alone and are not summed from the rows below,
    // so a section of 31 days still reports 8h expected. Tests can therefore vary the balance and
    // the number of days independently.
    s.periodo = periodoComSaldo(saldoMinutos);
    for (int i = 0; i < dias; ++i) {
        PontoRelatorioDiaLinha linha;
        // `i` starts at 0, so 31 days end on 31 March and stay inside the printed period. The
        // weekday is taken from the same date, which is why 15 March reads "(Sex)" and 2 March
        // "(Sab)".
        linha.data = QDate(2024, 3, 1).addDays(i);
        linha.diaSemana = pontoRelatorioDiaSemana(linha.data.dayOfWeek());
        for (int b = 0; b < batidas; ++b) {
            // The hour is padded to two digits and moves on by one for each punch: with four
            // punches the lines run from 08:00 to 11:00.
            linha.batidas.append(u"%1:00 Entrada (no horario)"_s.arg(8 + b, 2, 10, QLatin1Char('0')));
        }
        // The cells are finished text, not minutes to be calculated. A day without punches becomes
        // an absence, with "-" worked, -8h of balance and the status "Falta".
        linha.trabalhado = batidas > 0 ? u"8h"_s : u"-"_s;
        linha.esperado = u"8h"_s;
        linha.saldo = batidas > 0 ? u"0"_s : u"-8h"_s;
        linha.situacao = batidas > 0 ? u"Normal"_s : u"Falta"_s;
        s.dias.append(linha);
    }
    return s;
}

CompanyProfile perfilCompleto() {
    CompanyProfile p;
    // The blanks around the trade name are deliberate input: the expected texts have none, so they
    // prove the trimming.
    p.tradeName = u"  Sucata São José  "_s;
    p.corporateName = u"São José Reciclagem Ltda"_s;
    p.cnpj = u"11.222.333/0001-81"_s;
    p.street = u"Rua das Pedras"_s;
    p.number = u"120"_s;
    p.district = u"Centro"_s;
    p.city = u"Campinas"_s;
    p.state = u"SP"_s;
    p.cep = u"13010-000"_s;
    p.phone = u"(19) 3232-0000"_s;
    p.mobile = u"(19) 99999-0000"_s;
    p.email = u"rh@sucata.com.br"_s;
    return p;
}

// Fixture that writes each built PDF to a temporary directory and reads it back through poppler's
// command-line tools. The flow is `build` or `save` for the file, then `textOf` or `headerWords`
// on the path returned. Without pdftotext or pdfinfo the tests are skipped, not failed; an
// unusable directory is a fatal failure that keeps the test body from running.
class PontoRelatorioPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PdfTools::available(u"pdftotext"_s) || !PdfTools::available(u"pdfinfo"_s)) {
            GTEST_SKIP() << "poppler-utils missing";
        }
        ASSERT_TRUE(dir.isValid());
    }

    // The counter gives every PDF its own name, so a test can build several documents and still
    // read the earlier ones. The header check is an EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value.
    QString save(const QByteArray &pdf) {
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        return PdfTools::writeFile(dir.path(), u"ponto-%1.pdf"_s.arg(++m_count), pdf);
    }

    // The company switch and the issue time are passed in explicitly here; reading them from the
    // preference and the clock is left to the preview callback's test.
    QString build(const QList<PontoRelatorioColaboradorSecao> &secoes, const CompanyProfile &empresa = {},
                  bool mostrarEmpresa = true) {
        return save(PontoRelatorioPdfBuilder(u"01/03/2024 - 31/03/2024"_s, secoes, empresa)
                        .buildWith(mostrarEmpresa, kEmitido));
    }

    // Page 0 stands for the whole document. A failed read turns into an empty string, so it shows
    // up in the checks that expect some text, not in those that expect its absence.
    static QString textOf(const QString &path, int page = 0) { return PdfTools::text(path, page).value_or(QString()); }

    // The words above the header's rule of page 1: those whose top is above
    // the employee block's heading.
    static QList<PdfTools::Word> headerWords(const QString &path) {
        const auto words = PdfTools::words(path);
        // Starts below any real page position, since y grows downwards, and then takes the topmost
        // "Dados" of page 1. Were the heading not found, every word of the page would count as
        // header.
        double blockTop = 1e9;
        for (const PdfTools::Word &w : words.value_or(QList<PdfTools::Word>())) {
            if (w.page == 1 && w.text == u"Dados"_s) {
                blockTop = std::min(blockTop, w.yMin);
            }
        }
        QList<PdfTools::Word> out;
        for (const PdfTools::Word &w : words.value_or(QList<PdfTools::Word>())) {
            // The bottom edge is compared, so a word has to lie entirely above the heading to
            // belong to the header.
            if (w.page == 1 && w.yMax < blockTop) {
                out.append(w);
            }
        }
        return out;
    }

    PinnedTimeZone zone;
    QTemporaryDir dir;

private:
    // gtest creates a new fixture for each test, so the numbering restarts and the first file of a
    // test is ponto-1.pdf.
    int m_count = 0;
};

TEST_F(PontoRelatorioPdfTest, ThreeEmployeesRunOverTheirOwnPagesWithTheCountersOfTheWholeDocument) {
    // Four punch lines a day over a month: each employee needs more than a page.
    const QString path = build({
        secao(u"Ana Souza"_s, u"123.456.789-09"_s, 12, 31, 4, 180),
        secao(u"Bruno Lima"_s, u"987.654.321-00"_s, 13, 31, 4, -45),
        secao(u"Carla Dias"_s, u"111.444.777-35"_s, std::nullopt, 31, 4),
    });
    const std::optional<int> pages = PdfTools::pageCount(path);
    ASSERT_TRUE(pages);
    // Three employees with at least two pages each. The checks below on continued pages have
    // something to look at only if this holds.
    ASSERT_GE(*pages, 6);
    const auto size = PdfTools::pageSize(path);
    ASSERT_TRUE(size);
    // A4 in points: 210 mm / 25.4 * 72 = 595.28 and 297 mm / 25.4 * 72 = 841.89.
    EXPECT_NEAR(size->first, 595.28, 0.5);
    EXPECT_NEAR(size->second, 841.89, 0.5);

    const QRegularExpression counter(u"Colaborador (\\d) de 3"_s);
    QList<int> employeeOfPage;
    for (int page = 1; page <= *pages; ++page) {
        SCOPED_TRACE(page);
        const QString text = textOf(path, page);
        const QStringList lines = PdfTools::lines(text);
        // Guards the `lines.last()` further down, which must not be called on an empty list.
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(text.contains(u"Relatorio de Ponto"_s));
        EXPECT_TRUE(text.contains(u"Periodo: 01/03/2024 - 31/03/2024"_s));
        EXPECT_TRUE(text.contains(u"Emitido em 02/04/2024 09:15"_s));
        const QRegularExpressionMatch match = counter.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        // Page n is stored at index n - 1. After this append `last()` is the current page and
        // `value(page - 2)` the one before it: on page 4, index 2 holds page 3's employee.
        employeeOfPage.append(match.captured(1).toInt());
        // The page number runs over the whole document and does not restart with each employee,
        // unlike the "Colaborador n de 3" counter, which changes only with the employee.
        EXPECT_EQ(lines.last(), u"Quarvex · Relatorio de Ponto Página %1 de %2"_s.arg(page).arg(*pages));
        EXPECT_EQ(lines.filter(QRegularExpression(u"Página \\d+ de \\d+"_s)).size(), 1);
        // A page opening an employee starts with that employee's block.
        const bool opens = page == 1 || employeeOfPage.value(page - 2) != employeeOfPage.last();
        EXPECT_EQ(text.contains(u"Dados do colaborador"_s), opens);
        // A page the daily table continues on repeats its heading row.
        if (text.contains(u"/03/2024 ("_s)) {
            // The condition's " (" after the date matches day rows only; the period line in the
            // header has dates too, but no weekday. A page that holds just the closing balance
            // therefore needs no table heading.
            EXPECT_TRUE(text.contains(u"Batidas (horario · tipo · desvio)"_s));
        }
    }
    // Every employee's pages in print order, none skipped.
    EXPECT_TRUE(std::is_sorted(employeeOfPage.begin(), employeeOfPage.end()));
    // Sorted order alone would also accept 1, 1, 3, 3. Fixing the first and the last value and
    // asking for a 2 closes that gap.
    EXPECT_EQ(employeeOfPage.first(), 1);
    EXPECT_EQ(employeeOfPage.last(), 3);
    EXPECT_TRUE(employeeOfPage.contains(2));

    const QString all = textOf(path);
    // One per employee. A closing block repeated on a continuation page would raise the count, and
    // a lost one would lower it.
    EXPECT_EQ(all.count(u"Saldo final do periodo"_s), 3);
    EXPECT_EQ(all.count(u"Somente batidas ativas (invalidadas nao entram na apuracao)."_s), 3);
    // Every day of every employee once.
    EXPECT_EQ(all.count(u"15/03/2024 (Sex)"_s), 3);

    // Comparing with an empty string, not testing a flag, makes a failure print the problem that
    // was returned.
    EXPECT_EQ(PdfTools::openSansFacesProblem(path), QString());
}

TEST_F(PontoRelatorioPdfTest, OneEmployeeHasNoCounterAndPrintsItsBlockSummaryAndDays) {
    // The name carries blanks on both sides, while the check below wants a line that is exactly
    // the trimmed name.
    PontoRelatorioColaboradorSecao s = secao(u"  Ana Souza "_s, u"123.456.789-09"_s, 57, 2, 2, 15);
    // Index 1 is 2 March. `secao` fills all days alike, so the absent day's cells have to be
    // changed by hand along with its punches.
    s.dias[1].batidas.clear();
    s.dias[1].trabalhado = u"-"_s;
    s.dias[1].saldo = u"-8h"_s;
    s.dias[1].situacao = u"Falta"_s;
    const QString path = build({s});
    // The page count is an optional, and an empty one does not equal 1, so a failed read fails
    // here as well.
    EXPECT_EQ(PdfTools::pageCount(path), 1);
    const QString text = textOf(path);
    const QStringList lines = PdfTools::lines(text);
    // The search is case-sensitive and includes the blank: "Dados do colaborador" has a small c
    // and does not match, so only the "Colaborador n de m" counter could.
    EXPECT_FALSE(text.contains(u"Colaborador "_s)) << text.toStdString();
    EXPECT_TRUE(lines.contains(u"Dados do colaborador"_s));
    EXPECT_TRUE(lines.contains(u"Ana Souza"_s)) << text.toStdString();
    EXPECT_TRUE(lines.contains(u"CPF/PIS: 123.456.789-09"_s));
    EXPECT_TRUE(lines.contains(u"Cod. funcionario: 57"_s));
    EXPECT_TRUE(lines.contains(u"Resumo do periodo"_s));
    EXPECT_TRUE(lines.contains(u"Horas trab. Horas esp. Saldo periodo Extra Falta/desconto"_s)) << text.toStdString();
    // 15 minutes over the expected 480 make 495 worked, printed as 8h 15min. Only the balance
    // carries a sign. The last two values are fields that `periodoComSaldo` does not set.
    EXPECT_TRUE(lines.contains(u"8h 15min 8h +15min 0min 0min"_s)) << text.toStdString();
    EXPECT_TRUE(lines.contains(u"Registros diarios"_s));
    EXPECT_TRUE(text.simplified().contains(u"Data Batidas (horario · tipo · desvio) Trab. Esp."_s))
        << text.toStdString();
    // A day with punches lists them one per line; a day without shows "-".
    EXPECT_TRUE(text.contains(u"08:00 Entrada (no horario)"_s));
    EXPECT_TRUE(text.contains(u"09:00 Entrada (no horario)"_s));
    // The two dashes are separate columns: the empty punch list and the worked time.
    EXPECT_TRUE(lines.contains(u"02/03/2024 (Sab) - - 8h -8h Falta"_s)) << text.toStdString();
    EXPECT_TRUE(lines.contains(u"Saldo final do periodo +15min"_s)) << text.toStdString();
    EXPECT_EQ(lines.last(), u"Quarvex · Relatorio de Ponto Página 1 de 1"_s);
}

TEST_F(PontoRelatorioPdfTest, AReferenceWithoutItsOwnNameIsPrintedOnceLarge) {
    // A blank name, and a name that is just the formatted reference.
    for (const QString &nome : {u"   "_s, u"000.000.007-35"_s}) {
        SCOPED_TRACE(nome.toStdString());
        const QString path = build({secao(nome, u"000.000.007-35"_s, std::nullopt, 1, 2)});
        const QString text = textOf(path);
        // If the name were printed next to an equal reference the count would be 2; if the blank
        // name replaced the reference it would be 0.
        EXPECT_EQ(text.count(u"000.000.007-35"_s), 1) << text.toStdString();
        EXPECT_TRUE(PdfTools::lines(text).contains(u"CPF/PIS: 000.000.007-35"_s));
        EXPECT_FALSE(text.contains(u"Cod. funcionario"_s));
        const auto words = PdfTools::words(path);
        ASSERT_TRUE(words);
        for (const PdfTools::Word &w : *words) {
            if (w.text == u"000.000.007-35"_s) {
                // Bold 12: a line box well over the 9-point lines'.
                EXPECT_GT(w.yMax - w.yMin, 12.0);
            }
        }
    }
}

TEST_F(PontoRelatorioPdfTest, TheHeaderCompanySide) {
    const auto leftWords = [](const QList<PdfTools::Word> &words) {
        QStringList out;
        for (const PdfTools::Word &w : words) {
            // The word's right edge must lie before the middle of the page, so the title, period
            // and issue time on the right are dropped, as would be a word that crosses the middle.
            if (w.xMax < w.pageWidth / 2) {
                out.append(w.text);
            }
        }
        return out.join(u' ');
    };

    // Hidden: nothing at the left whatever the profile holds.
    const QString hidden = build({secao(u"Ana"_s, u"123.456.789-09"_s, 1, 1, 2)}, perfilCompleto(), false);
    EXPECT_EQ(leftWords(headerWords(hidden)), QString());
    EXPECT_FALSE(textOf(hidden).contains(u"Sucata"_s));

    // An empty profile shown: the product's name alone.
    const QString empty = build({secao(u"Ana"_s, u"123.456.789-09"_s, 1, 1, 2)}, CompanyProfile{}, true);
    EXPECT_EQ(leftWords(headerWords(empty)), u"Quarvex"_s);

    // A legal name alone is the name, with no second name line.
    CompanyProfile legal;
    legal.corporateName = u"Reciclagem Ltda"_s;
    const QString legalOnly = build({secao(u"Ana"_s, u"123.456.789-09"_s, 1, 1, 2)}, legal, true);
    EXPECT_EQ(leftWords(headerWords(legalOnly)), u"Reciclagem Ltda"_s);

    // A full profile: every line in its order.
    const QString full = build({secao(u"Ana"_s, u"123.456.789-09"_s, 1, 1, 2)}, perfilCompleto(), true);
    const QStringList lines = PdfTools::lines(textOf(full, 1));
    ASSERT_GE(lines.size(), 5);
    // Text at the same height on both sides is read as one line, so the first line begins with the
    // company's name and ends with the report's title.
    EXPECT_TRUE(lines[0].startsWith(u"Sucata São José "_s)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u"Relatorio de Ponto"_s));
    EXPECT_TRUE(lines[1].startsWith(u"São José Reciclagem Ltda"_s)) << lines[1].toStdString();
    // The CNPJ passes either as a line of its own or with text from the right side following it on
    // the same line.
    EXPECT_TRUE(lines.contains(u"CNPJ: 11.222.333/0001-81"_s) ||
                lines[2].startsWith(u"CNPJ: 11.222.333/0001-81"_s))
        << textOf(full, 1).toStdString();
    // Collapsing line breaks and runs of blanks lets the long address and contact lines match even
    // where they wrap.
    const QString header = textOf(full, 1).simplified();
    EXPECT_TRUE(header.contains(u"Rua das Pedras, 120 · Centro · Campinas - SP · CEP 13010-000"_s))
        << header.toStdString();
    EXPECT_TRUE(header.contains(u"Tel. (19) 3232-0000 · Cel. (19) 99999-0000 · rh@sucata.com.br"_s));
}

TEST_F(PontoRelatorioPdfTest, TheFinalBalanceIsGreenAboveRedBelowAndBlackAtZero) {
    // Only this test turns pages into images, so the extra tool is asked for here and not in
    // `SetUp`.
    if (!PdfTools::available(u"pdftoppm"_s)) {
        GTEST_SKIP() << "pdftoppm missing";
    }
    const QString path = build({
        secao(u"Ana"_s, u"123.456.789-09"_s, 1, 1, 2, 180),
        secao(u"Bruno"_s, u"987.654.321-00"_s, 2, 1, 2, -45),
        secao(u"Carla"_s, u"111.444.777-35"_s, 3, 1, 2, 0),
    });
    // With one day each, every employee fits on a single page. The cases below rely on this, using
    // the page number to pick the employee.
    ASSERT_EQ(PdfTools::pageCount(path), 3);
    const auto words = PdfTools::words(path);
    ASSERT_TRUE(words);
    struct Case {
        int page;
        QString saldo;
        QColor colour;
    };
    // The colours come from the builder's own constants, so the test checks which one is chosen,
    // not its exact shade. A zero balance has neither a sign nor a unit.
    const Case cases[] = {
        {1, u"+3h"_s, PontoRelatorioPdfBuilder::kSaldoPos},
        {2, u"-45min"_s, PontoRelatorioPdfBuilder::kSaldoNeg},
        {3, u"0"_s, QColor(0, 0, 0)},
    };
    constexpr int kDpi = 144;
    // Word positions are in points, 72 to the inch, so at 144 dpi a point is two pixels: x = 300
    // points is column 600.
    constexpr double kScale = kDpi / 72.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saldo.toStdString());
        const QString base = dir.filePath(u"page%1"_s.arg(c.page));
        // Equal first and last pages render just one, and -singlefile makes pdftoppm write `base`
        // plus ".png" without a page number, which is the name loaded next.
        ASSERT_TRUE(PdfTools::run(u"pdftoppm"_s, {u"-r"_s, QString::number(kDpi), u"-f"_s, QString::number(c.page),
                                                  u"-l"_s, QString::number(c.page), u"-png"_s, u"-singlefile"_s, path,
                                                  base}));
        const QImage image(base + u".png"_s);
        ASSERT_FALSE(image.isNull());
        // The balance is the last word of its value on the page: the one at
        // the right of "Saldo final do periodo".
        const PdfTools::Word *value = nullptr;
        // No word's box contains -1, so if the label is missing `value` stays null and the ASSERT
        // below stops the test.
        double labelY = -1;
        for (const PdfTools::Word &w : *words) {
            if (w.page == c.page && w.text == u"final"_s) {
                labelY = (w.yMin + w.yMax) / 2;
            }
        }
        for (const PdfTools::Word &w : *words) {
            // The same text can appear elsewhere on the page, in the summary or in a day's balance
            // column. The label's vertical middle has to fall inside the word's box, which picks
            // the closing row.
            if (w.page == c.page && w.text == c.saldo && labelY >= w.yMin && labelY <= w.yMax &&
                w.xMin > w.pageWidth / 2) {
                value = &w;
            }
        }
        ASSERT_NE(value, nullptr);
        // The darkest pixel of the glyphs is the text's own colour.
        QColor darkest(255, 255, 255);
        // Smoothing blends the glyph edges with the white page and makes them lighter, so the
        // darkest pixel comes from a solid stroke. The scan covers the whole word box scaled to
        // pixels.
        for (int y = int(value->yMin * kScale); y <= int(value->yMax * kScale); ++y) {
            for (int x = int(value->xMin * kScale); x <= int(value->xMax * kScale); ++x) {
                const QColor px = image.pixelColor(x, y);
                if (px.lightness() < darkest.lightness()) {
                    darkest = px;
                }
            }
        }
        // A tolerance of 12 per channel absorbs slight blending in thin strokes and still tells
        // green, red and black apart.
        EXPECT_NEAR(darkest.red(), c.colour.red(), 12);
        EXPECT_NEAR(darkest.green(), c.colour.green(), 12);
        EXPECT_NEAR(darkest.blue(), c.colour.blue(), 12);
    }
}

TEST_F(PontoRelatorioPdfTest, ThePreviewCallbackReadsTheSwitchAndTheClock) {
    FakeClock clock(QDateTime(QDate(2024, 5, 10), QTime(17, 40)));
    // Declared after `clock` and so destroyed before it: the fake clock outlives its installation.
    ScopedClock installed(&clock);
    CompanyProfile empresa;
    empresa.tradeName = u"Ferro Velho Tupã"_s;
    // `layout` is created once and run twice. Since the second run has to follow the changed
    // preference, the switch must be read on each call, not when the callback is made.
    const auto layout = pontoRelatorioPdfLayout({secao(u"Ana"_s, u"123.456.789-09"_s, 1, 1, 2)}, empresa,
                                                u"Maio/2024"_s);

    const QString shown = save(runTask(layout(CouponPageFormat{})));
    EXPECT_TRUE(textOf(shown).contains(u"Emitido em 10/05/2024 17:40"_s));
    EXPECT_TRUE(textOf(shown).contains(u"Periodo: Maio/2024"_s));
    EXPECT_TRUE(textOf(shown).contains(u"Ferro Velho Tupã"_s));

    // Nothing sets the switch before this, so the first half depends on it being on when the test
    // starts.
    CompanyPreferences::setShowCompanyDataOnPdfReports(false);
    const QString hidden = save(runTask(layout(CouponPageFormat{})));
    EXPECT_FALSE(textOf(hidden).contains(u"Ferro Velho"_s));
    // The title proves that the second document was really read, so the missing company name above
    // is not just an empty text.
    EXPECT_TRUE(textOf(hidden).contains(u"Relatorio de Ponto"_s));
}

// Calls the three text functions directly. No PDF is made, so this runs without the fixture and
// without poppler.
TEST(PontoRelatorioPdfTexts, CompanyNameAddressAndContact) {
    struct Case {
        const char *what;
        CompanyProfile profile;
        QString nome;
        QString endereco;
        QString contato;
    };
    CompanyProfile legalOnly;
    legalOnly.corporateName = u"  Reciclagem Ltda "_s;
    // A trade name of blanks counts as missing, so the legal name steps in, trimmed. With neither
    // name the product's name is used, as in the partial case.
    legalOnly.tradeName = u"   "_s;
    CompanyProfile partial;
    // Missing parts must leave no separator behind: without a number there is no comma after the
    // street, and without a state no dash after the city. The CEP is printed as stored, with no
    // hyphen added.
    partial.street = u" Rua A "_s;
    partial.city = u"Campinas"_s;
    partial.cep = u"13010000"_s;
    partial.email = u" rh@x.com "_s;
    CompanyProfile stateOnly;
    stateOnly.number = u"12"_s;  // a number without a street is not printed
    stateOnly.state = u"SP"_s;
    // With only a mobile number the contact begins with "Cel." and has no leading dot.
    stateOnly.mobile = u"11 9999"_s;
    CompanyProfile full = perfilCompleto();
    full.complement = u"Galpão 2"_s;  // never printed
    const Case cases[] = {
        {"nothing", CompanyProfile{}, u"Quarvex"_s, QString(), QString()},
        {"legal name only", legalOnly, u"Reciclagem Ltda"_s, QString(), QString()},
        {"partial", partial, u"Quarvex"_s, u"Rua A · Campinas · CEP 13010000"_s, u"rh@x.com"_s},
        {"state only", stateOnly, u"Quarvex"_s, u"SP"_s, u"Cel. 11 9999"_s},
        {"full", full, u"Sucata São José"_s, u"Rua das Pedras, 120 · Centro · Campinas - SP · CEP 13010-000"_s,
         u"Tel. (19) 3232-0000 · Cel. (19) 99999-0000 · rh@sucata.com.br"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PontoRelatorioPdfBuilder::nomeEmpresa(c.profile), c.nome);
        EXPECT_EQ(PontoRelatorioPdfBuilder::enderecoEmpresa(c.profile), c.endereco);
        EXPECT_EQ(PontoRelatorioPdfBuilder::contatoEmpresa(c.profile), c.contato);
    }
}

}  // namespace
