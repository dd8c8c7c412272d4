// The recovered-products cart draft against real INI files in a temporary
// folder: what a write leaves on disk (read back by Python's json), the key of
// each unit, the drafts that do not read, and a writer killed right after it
// reported a change.
#include "async_helpers.h"

#include "core/storage/key_value_preferences.h"
#include "utils/preferences/recuperados_carrinho_preferences.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Name of the environment variable that hands the INI path from the killed-writer test to its
// child process. An ordinary run does not set it, and the child test then skips itself.
constexpr char kChildIniVar[] = "QV_RECUPERADOS_DRAFT_CHILD_INI";

// A product with no source material. The accented name makes the draft pass through the INI file's
// and the JSON's handling of non-ASCII text.
ProdutoRecuperado revendaLitro() {
    ProdutoRecuperado p;
    p.id = 11;
    p.nome = u"Óleo usado"_s;
    p.unidadeMedida = u"L"_s;
    p.tipoEstoque = u"REVENDA"_s;
    p.estoqueProprio = 40.5;
    p.precoCompra = 1.25;
    p.precoSugerido = 3.5;
    p.exigirCliente = true;
    return p;
}

// The quotes in the name and the '=' and '&' in the address have to survive both JSON and INI
// escaping. No code is set here, which is what the Python check later expects to see as null.
ProdutoRecuperado pecaPorPeso() {
    ProdutoRecuperado p;
    p.id = 12;
    p.nome = u"Roda \"aro 15\""_s;
    p.materialOrigemId = 4;
    p.materialOrigemNome = u"Ferro"_s;
    p.materialOrigemUnidade = u"KG"_s;
    p.pesoPadrao = 1.5;
    p.imagemUrl = u"http://127.0.0.1/img?a=1&b=2"_s;
    return p;
}

// The three numbers of the second line all differ (2, 3, 10), so a store that swapped two of them
// would hand back a different line. The line ids end in 1 and 2, matching the counter of 2 the
// tests save with them.
QList<RecuperadoVendaLinha> duasLinhas() {
    return {RecuperadoVendaLinha{u"linha-1"_s, revendaLitro(), 2.5, 2.5, 3.5},
            RecuperadoVendaLinha{u"linha-2"_s, pecaPorPeso(), 2, 3, 10}};
}

// The JSON text Python reads from the INI value QSettings wrote.
QByteArray pythonReads(const QString &iniPath, const QString &key, const QString &expression) {
    QProcess python;
    // The script undoes the INI quoting before it parses: it strips the outer quotes and drops one
    // backslash from each escaped pair, so \" becomes a plain quote. Lines are split at the first
    // '=' only, which leaves later ones, such as those in the image address, inside the value. The
    // expression is evaluated with the parsed draft in the variable data; a key that is not in the
    // file prints nothing.
    python.start(u"python3"_s, {u"-c"_s, uR"(
import json, sys, re
path, key, expr = sys.argv[1], sys.argv[2], sys.argv[3]
for line in open(path, encoding='utf-8'):
    name, sep, value = line.rstrip('\n').partition('=')
    if sep and name == key:
        if value.startswith('"') and value.endswith('"'):
            value = re.sub(r'\\(.)', r'\1', value[1:-1])
        data = json.loads(value)
        print(json.dumps(eval(expr), ensure_ascii=False))
)"_s,
                            iniPath, key, expression});
    python.waitForFinished(30000);
    // Standard error is appended so that a Python traceback shows up in the failed comparison
    // instead of an unexplained empty result. Trimming removes the newline print adds.
    return python.readAllStandardOutput().trimmed() + python.readAllStandardError().trimmed();
}

}  // namespace

TEST(RecuperadosCarrinhoPreferences, ADraftComesBackWholeForItsUnitOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"prefs.ini"_s);
    {
        // The inner scope ends this store before the next one opens the same path, so what is read
        // below can only have come from the file. The blanks around the client name are there to
        // be trimmed: "Ana Lima" is expected back.
        IniKeyValuePreferences store(path);
        RecuperadosCarrinhoPreferences::salvar(store, u"1005"_s, 42, u"  Ana Lima "_s, duasLinhas(), 2);
    }
    IniKeyValuePreferences store(path);
    const std::optional<RecuperadosCarrinhoRascunho> draft = RecuperadosCarrinhoPreferences::carregar(store, u"1005"_s);
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->linhas, duasLinhas());
    EXPECT_EQ(draft->linhaCounter, 2);
    EXPECT_EQ(draft->clienteId, 42);
    EXPECT_EQ(draft->clienteNome, u"Ana Lima"_s);

    // Another unit sees none; the first one still finds its own.
    EXPECT_FALSE(RecuperadosCarrinhoPreferences::carregar(store, u"2001"_s).has_value());
    EXPECT_TRUE(RecuperadosCarrinhoPreferences::carregar(store, u"1005"_s).has_value());

    // Keys in the stored order, the product whole, absent fields as null.
    EXPECT_EQ(pythonReads(path, u"recuperados_carrinho_temp_1005"_s,
                          u"[list(data), list(data['itens'][1]), data['itens'][1]['produto']['codigo'], "
                          u"data['itens'][1]['produto']['nome'], data['itens'][0]['produto']['tipo_estoque']]"_s),
              QByteArray(R"([["linhaCounter", "clienteId", "clienteNome", "itens"], )"
                         R"(["id", "quantidade", "pesoOrigem", "precoUnitario", "produto"], null, )"
                         "\"Roda \\\"aro 15\\\"\", \"REVENDA\"]"));

    // An empty cart removes the draft.
    RecuperadosCarrinhoPreferences::salvar(store, u"1005"_s, std::nullopt, {}, {}, 5);
    // With no lines the key itself goes, even though a counter of 5 was passed; an empty draft is
    // not written.
    EXPECT_FALSE(store.contains(u"recuperados_carrinho_temp_1005"_s));
}

// The key of a sale sent without an answer lives in the file with the cart,
// after the four members a draft always had; a draft without it reads as before.
TEST(RecuperadosCarrinhoPreferences, TheSaleKeyIsKeptWithTheDraft) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"prefs.ini"_s);
    const RecuperadosCarrinhoPendencia pendente{u"6f1c-chave"_s, true};
    {
        IniKeyValuePreferences store(path);
        RecuperadosCarrinhoPreferences::salvar(store, u"1005"_s, 42, u"Ana"_s, duasLinhas(), 2, pendente);
    }
    IniKeyValuePreferences store(path);
    const std::optional<RecuperadosCarrinhoRascunho> draft = RecuperadosCarrinhoPreferences::carregar(store, u"1005"_s);
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->pendencia, pendente);
    // The slice [4:] skips the four members every draft has, so this checks both the names of the
    // two extra ones and that they come last.
    EXPECT_EQ(pythonReads(path, u"recuperados_carrinho_temp_1005"_s, u"[list(data)[4:], data['chaveVenda']]"_s),
              QByteArray(R"([["chaveVenda", "vendaNaoConfirmada"], "6f1c-chave"])"));

    // Saving without a pending sale must erase the earlier one, and the two members are left out
    // rather than written as null. The file is read while the store is still open, so the save has
    // to reach the disk without waiting for the store to close.
    RecuperadosCarrinhoPreferences::salvar(store, u"1005"_s, 42, u"Ana"_s, duasLinhas(), 2);
    EXPECT_EQ(pythonReads(path, u"recuperados_carrinho_temp_1005"_s, u"list(data)"_s),
              QByteArray(R"(["linhaCounter", "clienteId", "clienteNome", "itens"])"));
    EXPECT_EQ(RecuperadosCarrinhoPreferences::carregar(store, u"1005"_s)->pendencia, RecuperadosCarrinhoPendencia{});
}

// Without a client code the key carries the session's unit id; the draft the
// bare prefix held before is read until the unit writes its own.
TEST(RecuperadosCarrinhoPreferences, WithoutAClientCodeTheUnitIdNamesTheDraft) {
    // A client code wins over the unit id and is trimmed first. An empty code falls back to
    // "unidade-" plus the id, and with neither the name is empty.
    EXPECT_EQ(RecuperadosCarrinhoPreferences::unidadeDoRascunho(u" 1005 "_s, 7), u"1005"_s);
    EXPECT_EQ(RecuperadosCarrinhoPreferences::unidadeDoRascunho(u""_s, 7), u"unidade-7"_s);
    EXPECT_EQ(RecuperadosCarrinhoPreferences::unidadeDoRascunho(u""_s, std::nullopt), QString());

    InMemoryKeyValuePreferences store;
    const QString antiga = u"recuperados_carrinho_temp_"_s;
    // encode gives the same JSON a save would store, so a draft can be planted under the bare
    // prefix without going through salvar, which would pick the unit's own key.
    store.setString(antiga, QString::fromUtf8(RecuperadosCarrinhoPreferences::encode(9, u"Bia"_s, duasLinhas(), 2)));
    const std::optional<RecuperadosCarrinhoRascunho> lida = RecuperadosCarrinhoPreferences::carregar(store, u"unidade-7"_s);
    ASSERT_TRUE(lida.has_value());
    EXPECT_EQ(lida->clienteNome, u"Bia"_s);
    // A unit known by its client code never takes it.
    EXPECT_FALSE(RecuperadosCarrinhoPreferences::carregar(store, u"1005"_s).has_value());

    // The first save under the unit's own key also removes the bare one. If it stayed, unit 8
    // below would pick up unit 7's cart through the same fallback.
    RecuperadosCarrinhoPreferences::salvar(store, u"unidade-7"_s, 9, u"Bia"_s, duasLinhas().mid(0, 1), 3);
    EXPECT_TRUE(store.contains(u"recuperados_carrinho_temp_unidade-7"_s));
    EXPECT_FALSE(store.contains(antiga));
    EXPECT_FALSE(RecuperadosCarrinhoPreferences::carregar(store, u"unidade-8"_s).has_value());
    EXPECT_EQ(RecuperadosCarrinhoPreferences::carregar(store, u"unidade-7"_s)->linhas.size(), 1);

    // The old draft is planted again so that both keys exist. Clearing has to remove the two of
    // them, or the next load would fall back to the bare key and bring back a cart that was just
    // cleared.
    store.setString(antiga, QString::fromUtf8(RecuperadosCarrinhoPreferences::encode(9, u"Bia"_s, duasLinhas(), 2)));
    RecuperadosCarrinhoPreferences::limpar(store, u"unidade-7"_s);
    EXPECT_TRUE(store.keys().isEmpty());
}

// The texts are a cut-off document, an array at the top, blanks, a line whose product id is 0, and
// a line with an empty id next to an item that is no object. The last two parse as JSON but leave
// no usable line, which counts as no draft. Loading must not delete or rewrite the text.
TEST(RecuperadosCarrinhoPreferences, DraftsThatDoNotReadAreNoDraftAndStayStored) {
    InMemoryKeyValuePreferences store;
    const QString key = RecuperadosCarrinhoPreferences::keyFor(u"1005"_s);
    for (const char *text : {"{\"itens\": [", "[1, 2]", "   ", "{\"itens\": [{\"id\": \"linha-1\", \"produto\": {\"id\": 0}}]}",
                             "{\"itens\": [{\"id\": \"\", \"produto\": {\"id\": 3}}, 7]}"}) {
        store.setString(key, QString::fromUtf8(text));
        EXPECT_FALSE(RecuperadosCarrinhoPreferences::carregar(store, u"1005"_s).has_value()) << text;
        EXPECT_EQ(store.getString(key), QString::fromUtf8(text));
    }
}

// The first case stores the counter and client id as text and still gets 7 and 42. The second has
// no counter: 3 is expected, matching lines a, b and c, since d has product id 0 and is dropped.
// Its client id "abc" is lost without taking the name with it, and the weight is read from the
// other spelling, peso_origem, as the text "1.5".
TEST(RecuperadosCarrinhoPreferences, LenientFieldsOfAStoredDraft) {
    struct Case {
        const char *text;
        qint64 counter;
        std::optional<qint64> clienteId;
        std::optional<QString> nome;
        double peso;
    } cases[] = {
        {R"({"linhaCounter": "7", "clienteId": "42", "clienteNome": "Ana",
             "itens": [{"id": "linha-7", "quantidade": 2, "pesoOrigem": 3, "produto": {"id": 5}}]})",
         7, 42, u"Ana"_s, 3},
        {R"({"clienteId": "abc", "clienteNome": "Bia",
             "itens": [{"id": "a", "peso_origem": "1.5", "produto": {"id": 5}},
                       {"id": "b", "produto": {"id": 6}}, {"id": "c", "produto": {"id": "7"}},
                       {"id": "d", "produto": {"id": 0}}]})",
         3, std::nullopt, u"Bia"_s, 1.5},
    };
    for (const Case &c : cases) {
        const std::optional<RecuperadosCarrinhoRascunho> draft =
            RecuperadosCarrinhoPreferences::decode(QString::fromUtf8(c.text));
        ASSERT_TRUE(draft.has_value()) << c.text;
        EXPECT_EQ(draft->linhaCounter, c.counter) << c.text;
        EXPECT_EQ(draft->clienteId, c.clienteId) << c.text;
        EXPECT_EQ(draft->clienteNome, c.nome) << c.text;
        EXPECT_EQ(draft->linhas.first().pesoOrigem, c.peso) << c.text;
    }
}

TEST(RecuperadosCarrinhoPreferences, ACartSurvivesItsWriterKilled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"prefs.ini"_s);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildIniVar), path);
    child.setProcessEnvironment(env);
    // Runs this same test binary again, filtered to the one writer test. The second flag is needed
    // because gtest leaves out tests whose name starts with DISABLED_.
    child.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_filter=RecuperadosCarrinhoChild.DISABLED_Run"_s, u"--gtest_also_run_disabled_tests"_s});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    // The wait also ends when the child stops by itself, for example after a skip, so that a
    // broken child does not use up the full 30 seconds. The state check that follows tells the two
    // endings apart and prints what the child said.
    ASSERT_TRUE(waitUntil([&] {
        output += child.readAllStandardOutput();
        return output.contains("saved 2") || child.state() == QProcess::NotRunning;
    }, std::chrono::seconds(30)));
    ASSERT_EQ(child.state(), QProcess::Running) << output.constData();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    // SIGKILL cannot be caught, so no destructor or exit handler of the child gets to write
    // anything. Whatever is found in the file was there when "saved 2" was printed.
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    IniKeyValuePreferences store(path);
    const std::optional<RecuperadosCarrinhoRascunho> draft = RecuperadosCarrinhoPreferences::carregar(store, u"1005"_s);
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->linhas, duasLinhas());
    EXPECT_EQ(draft->linhaCounter, 2);
    EXPECT_EQ(draft->clienteId, 42);
    EXPECT_EQ(draft->clienteNome, u"Ana Lima"_s);
    EXPECT_EQ(pythonReads(path, u"recuperados_carrinho_temp_1005"_s, u"[len(data['itens']), data['linhaCounter']]"_s),
              QByteArray("[2, 2]"));
}

// The writer of the test above: saves a cart line by line, the way the sale
// tab does after each change, says so, then waits to be killed.
TEST(RecuperadosCarrinhoChild, DISABLED_Run) {
    const QString path = qEnvironmentVariable(kChildIniVar);
    // Without the path there is no parent to end the process, and the loop at the bottom would
    // hang a run that includes disabled tests.
    if (path.isEmpty()) {
        GTEST_SKIP() << "runs only as a child of the cart draft's tests";
    }
    IniKeyValuePreferences store(path);
    const QList<RecuperadoVendaLinha> linhas = duasLinhas();
    // n is both the number of lines saved and the counter. The second pass leaves the two lines
    // and the counter 2 that the parent expects.
    for (int n = 1; n <= linhas.size(); ++n) {
        RecuperadosCarrinhoPreferences::salvar(store, u"1005"_s, 42, u"Ana Lima"_s, linhas.mid(0, n), n);
        std::printf("saved %d\n", n);
        // Standard output to a pipe is normally block-buffered, and this process never exits
        // normally, so without the flush the parent would not see the message.
        std::fflush(stdout);
    }
    // Staying here keeps the store alive, so its destructor cannot be what writes the cart.
    for (;;) {
        QThread::msleep(50);
    }
}
