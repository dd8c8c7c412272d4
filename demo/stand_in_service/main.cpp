// The seeded yard of the tests served on 127.0.0.1, for a person to start the
// built program against it (scripts/run.sh does both when no service is
// configured):
//   qv_stand_in_service 0 &        # 0: a free port the system gives
//   QV_API_BASE_URL=http://127.0.0.1:PORT bin/quarvex
// Its first line is the address it took (http://127.0.0.1:PORT, nothing else
// on the line); then come the logins and its time clock's addresses, then the
// line "each request it answers follows:" and the log of every request it
// answers, each line written out as it is printed. The seeded yard's default
// time clock answers on 127.0.0.1 too: its TCP side on port 3000 and, where
// the port can be bound, its web panel on port 80.
#include "fake_service.h"

#include "seeded_yard.h"
#include "seeded_yard_employee_forecast.h"
#include "seeded_yard_employee_payments.h"
#include "seeded_yard_employees.h"
#include "seeded_yard_coletas.h"
#include "seeded_yard_finance.h"
#include "seeded_yard_fiscal.h"
#include "seeded_yard_recuperados.h"
#include "seeded_yard_staff.h"
#include "seeded_yard_supplies.h"
#include "stand_in_time_clock.h"
#include "stand_in_time_clock_web.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QDate>
#include <QHostAddress>
#include <QJsonObject>
#include <QTextStream>

namespace {

using namespace Qt::StringLiterals;

// Today's first two punches of two employees, as the clock's TCP list and as
// its time-record file (the official layout's type-3 lines, yard time).
QStringList standInPunchBlocks() {
    const QString day = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    return {u"1]52998224725]"_s + day + u" 07:58:00]1"_s, u"2]11144477735]"_s + day + u" 08:03:00]1"_s};
}

QByteArray standInTimeRecordFile() {
    const QString day = QDate::currentDate().toString(u"yyyy-MM-dd"_s);
    const QStringList lines = {
        u"0000000001112345678000190             00004004330017683EMPRESA MODELO LTDA"_s.leftJustified(302, u' '),
        u"0000000013"_s + day + u"T07:58:00-030052998224725 A1B2"_s,
        u"0000000023"_s + day + u"T08:03:00-030011144477735 C3D4"_s,
        u"999999999000000000000000002000000000000000000000000000009"_s,
    };
    return (lines.join(u"\r\n"_s) + u"\r\n"_s).toLatin1();
}

void answerAsTheClocksWebPanel(qv::test::StandInTimeClockWeb &web) {
    using Web = qv::test::StandInTimeClockWeb;
    web.answer(u"GET"_s, u"/download_eventos"_s, Web::text(standInTimeRecordFile()));
    web.answer(u"GET"_s, u"/api/config"_s, Web::json(QJsonObject{{u"checkbox_verif_bio"_s, u"0"_s}}));
    web.answer(u"POST"_s, u"/api/settings"_s, Web::json({}));
    web.answer(u"GET"_s, u"/api/enterprise"_s,
               Web::json(QJsonObject{{u"name"_s, u"EMPRESA MODELO LTDA"_s}, {u"extra_number"_s, u"12345678000190"_s}}));
    web.answer(u"POST"_s, u"/api/enterprise"_s, Web::json({}));
    web.answer(u"POST"_s, u"/api/employees/save"_s, Web::json({}));
}

}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    bool ok = false;
    const quint16 port = arguments.size() > 1 ? arguments.at(1).toUShort(&ok) : 0;
    QTextStream out(stdout);
    if (!ok) {
        QTextStream(stderr) << "usage: qv_stand_in_service PORT (0: a free port the system gives)\n";
        return 2;
    }
    qv::test::FakeService service;
    qv::test::SeededYard::seed(service);
    // The HR screen's employees, with a payment forecast due yesterday for
    // the first one, so its reminder shows.
    const auto employees = qv::test::seedYardEmployees(service);
    const auto forecasts = qv::test::seedYardEmployeeForecasts(service, {7, 9});
    const QDate today = QDate::currentDate();
    employees->reminders.append(QJsonObject{{u"id"_s, 3},
                                            {u"codigo"_s, 7},
                                            {u"nome"_s, u"Ana Souza"_s},
                                            {u"valor_previsto"_s, 1850.0},
                                            {u"data_vencimento"_s, today.addDays(-1).toString(Qt::ISODate)}});
    forecasts->forecasts.insert(7, QJsonObject{{u"status"_s, u"pendente"_s},
                                               {u"data_vencimento"_s, today.addDays(-1).toString(Qt::ISODate)},
                                               {u"valor_previsto"_s, 1850.0},
                                               {u"periodo_inicio"_s, today.addDays(-31).toString(Qt::ISODate)},
                                               {u"periodo_fim"_s, today.addDays(-2).toString(Qt::ISODate)}});
    // Payments made to the employees, some amounts written as text with a
    // point or a comma for decimals ("1.500" is R$ 1,50): Ana's before the
    // forecast's period, so her reminder still shows, and one to Bruno today,
    // which the finance screen's day counts.
    employees->payments = qv::test::yardEmployeesPaymentsWithTextAmounts(today);
    employees->nextPaymentId = 100;
    // The finance service's list of the same payments, for the HR screen's
    // "Pagamentos" tab and the finance screen's day.
    qv::test::serveYardEmployeePaymentsList(service, employees);
    // The supplies and expenses, their deliveries named after the HR screen's
    // employees.
    qv::test::seedYardSupplies(service, employees);
    // The finance screen's figures of any period, its materials' performance
    // and the sales and purchases of the last six months.
    qv::test::seedYardFinance(service);
    // The recovered products store, the field collections and the fiscal
    // module's records.
    qv::test::seedYardRecuperados(service);
    qv::test::seedYardColetas(service);
    // The yard's staff, each with the rights the service gives them (the
    // master "marta", the manager "carla", the HR clerk "rita", the truck
    // driver "joao" of the field-collection product; each with the password
    // "segredo", any other refused), and its
    // two units, the head office and the branch "Ponta Grossa".
    qv::test::SeededYardStaff::seed(service);
    qv::test::seedYardFiscal(service);
    // The signed-in company, with its yard's position, for the dumpster map's
    // route to the company.
    service.on("GET", u"/empresa/logada"_s,
               qv::test::FakeReply::json(QJsonObject{{u"id"_s, 1},
                                                     {u"nome"_s, u"Sucatas Modelo"_s},
                                                     {u"cidade"_s, u"São Paulo"_s},
                                                     {u"uf"_s, u"SP"_s},
                                                     {u"cep"_s, u"03103-000"_s},
                                                     {u"latitude"_s, -23.5556},
                                                     {u"longitude"_s, -46.5957}}));
    QObject::connect(&service, &qv::test::FakeService::requestReceived, &service, [&] {
        const qv::test::RecordedRequest &last = service.requests().last();
        out << last.method << ' ' << last.path << Qt::endl;
    });
    const quint16 taken = service.listen(QHostAddress(QHostAddress::LocalHost), port);
    if (taken == 0) {
        QTextStream(stderr) << "cannot listen on 127.0.0.1:" << port << '\n';
        return 1;
    }
    out << "http://127.0.0.1:" << taken << Qt::endl;
    out << "the seeded yard's logins, each with the password \"" << qv::test::SeededYard::kPassword
        << "\":" << Qt::endl;
    const auto login = [&out](const QString &name, const char *who) {
        out << "  " << name.leftJustified(7) << who << Qt::endl;
    };
    login(qv::test::SeededYard::kLogin, "the master, every right");
    login(qv::test::SeededYardStaff::kManager, "a manager");
    login(qv::test::SeededYardStaff::kHrClerk, "an HR clerk: the HR screen alone");
    login(qv::test::SeededYardStaff::kDriver, "a truck driver, in the field-collection product (QV_PRODUCT=coletas)");

    qv::test::StandInTimeClock clock;
    clock.setSerial(u"00014003750012345"_s);
    clock.setPunches(standInPunchBlocks());
    if (clock.listen(QHostAddress(QHostAddress::LocalHost), 3000)) {
        out << "its time clock at 127.0.0.1:3000" << Qt::endl;
    } else {
        out << "no time clock: 127.0.0.1:3000 is taken" << Qt::endl;
    }
    qv::test::StandInTimeClockWeb web;
    answerAsTheClocksWebPanel(web);
    if (web.listen(QHostAddress(QHostAddress::LocalHost), 80)) {
        out << "its web panel at http://127.0.0.1/" << Qt::endl;
    } else {
        out << "no web panel for the clock: port 80 of 127.0.0.1 cannot be bound (" << web.errorString() << ")"
            << Qt::endl;
    }
    out << "each request it answers follows:" << Qt::endl;
    return app.exec();
}
