#include "model/entry_check.h"
#include "model/entry_format.h"
#include "model/entry_number.h"
#include "model/entry_user_cal.h"
#include "model/range_table.h"

#include <QtTest>
#include <clocale>
#include <limits>

using namespace kv;

Q_DECLARE_METATYPE(kv::LabelColour)
Q_DECLARE_METATYPE(kv::RangeDescriptor)

namespace {

RangeDescriptor range(float minimum, float maximum, qint32 countMin, qint32 countMax,
                      const QString& unit = QStringLiteral("mA")) {
    return {countMin, countMax, minimum, maximum, unit};
}

// Input 1 of a KV716 (map 2): entry 3 is 4-20 mA, entry 4 the same range with
// the " LP" suffix; entry 8 is 1-5 V.
RangeTable& kv716InputTable() {
    RangeTable& table = ProgramRangeTable(Input1);
    table[3] = range(4, 20, 1200, 6000);
    table[3].description = QStringLiteral("4--20mA");
    table[4] = table[3];
    table[4].unit += QStringLiteral(" LP");
    table[4].description += QStringLiteral(" LP");
    table[8] = range(1, 5, 900, 4500, QStringLiteral("V"));
    return table;
}

constexpr auto K = LabelColour::Keep;
constexpr auto N = LabelColour::Normal;
constexpr auto E = LabelColour::Error;

}  // namespace

class TestEntry : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // A decimal-comma locale must change nothing the user sees or types.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        std::setlocale(LC_ALL, "de_DE.UTF-8");
    }

    // --- numeric entry ---------------------------------------------------

    void checkNumeric_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("appended");  // empty when the text is a number
        const auto row = [](const char* tag, const char* text, const char* name,
                            const QString& appended) {
            QTest::newRow(tag) << text << name << appended;
        };
        const QString comma =
            QStringLiteral(" Must use a \".\" not a \",\" when entering decimals. ");
        const QString notNumeric = QStringLiteral(" Must Be Numeric ");
        row("decimal", "12.5", "Zero", "");
        row("blanks and sign", " -3 ", "Zero", "");
        row("no leading digit", ".5", "Zero", "");
        row("comma decimal", "12,5", "Zero", "Zero" + comma);
        row("comma without name", "12,5", "", comma);
        row("letters", "abc", "Zero", "Zero" + notNumeric);
        row("letters without name", "abc", "", " Value" + notNumeric);
        row("comma between letters", "a,b", "Zero", "Zero" + notNumeric);
        row("empty", "", "Zero", "Zero" + notNumeric);
        row("hexadecimal", "0x10", "Zero", "Zero" + notNumeric);
        row("not a number", "nan", "Zero", "Zero" + notNumeric);
        row("infinity", "inf", "Zero", "Zero" + notNumeric);
    }
    void checkNumeric() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, appended);
        QString message = QStringLiteral("Earlier.");
        QCOMPARE(CheckNumeric(text, message, name), appended.isEmpty());
        QCOMPARE(message, "Earlier." + appended);
    }

    void checkLimits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");  // empty when within the limits
        QTest::newRow("lower bound included") << "3"
                                              << "";
        QTest::newRow("upper bound included") << "21"
                                              << "";
        QTest::newRow("below") << " 2.9 "
                               << "2.9 < 3";
        QTest::newRow("above") << "21.5"
                               << "21.5 > 21";
        QTest::newRow("not numeric") << "fast"
                                     << "Samples Must Be Numeric ";
    }
    void checkLimits() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        QString result;
        QCOMPARE(CheckLimits({text, QStringLiteral("Samples")}, 3, 21, result), message.isEmpty());
        QCOMPARE(result, message);
    }

    void checkPair_data() {
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<QString>("message");  // empty when the pair passes
        QTest::addColumn<LabelColour>("lowMark");
        QTest::addColumn<LabelColour>("highMark");
        const auto row = [](const char* tag, const char* low, const char* high, const char* message,
                            LabelColour lowMark, LabelColour highMark) {
            QTest::newRow(tag) << low << high << message << lowMark << highMark;
        };
        row("in order", "1", "2", "", N, N);
        row("equal", "5", "5", "", N, N);
        row("first too high", "11", "2", "11 > 10", E, N);
        row("second too low", "1", "-1", "-1 < 0", N, E);
        row("both outside, first reported", "11", "-1", "11 > 10", E, E);
        row("reversed", "5", "4", "High must be > Low", E, E);
    }
    void checkPair() {
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(QString, message);
        QFETCH(LabelColour, lowMark);
        QFETCH(LabelColour, highMark);
        QString result;
        LabelMarks marks;
        QCOMPARE(CheckPair({low, QStringLiteral("Low")}, {high, QStringLiteral("High")}, 0, 10,
                           result, marks),
                 message.isEmpty());
        QCOMPARE(result, message);
        QCOMPARE(marks.first, lowMark);
        QCOMPARE(marks.second, highMark);
    }

    // --- user range against a range table --------------------------------

    void userRangeCheck_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("zero");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("message");  // the unit taken when the range passes
        QTest::addColumn<LabelColour>("zeroMark");
        QTest::addColumn<LabelColour>("fullMark");
        const auto row = [](const char* tag, int number, const char* zero, const char* full,
                            const char* message, LabelColour zeroMark, LabelColour fullMark) {
            QTest::newRow(tag) << number << zero << full << message << zeroMark << fullMark;
        };
        // 4-20 mA: zero down to 4 - 0.05 * 20 = 3, full scale up to 1.05 * 20 = 21.
        row("lowest zero", 4, "3", "20", "", N, N);
        row("zero below limit", 4, "2.9", "20", "Min < 3", E, N);
        row("highest full", 4, "4", "21", "", N, N);
        row("full above limit", 4, "4", "21.5", "Max > 21", N, LabelColour::Red);
        row("negative zero first", 4, "-1", "20", "Min < 0", E, N);
        row("zero above range", 4, "20.5", "21", "Min Too High", E, N);
        row("full below range", 4, "4", "3.5", "Max Too Low", N, E);
        row("same", 4, "10", "10", "Cannot be the same", E, E);
        row("reverse action", 4, "20", "4", "", N, N);
        row("zero not numeric", 4, "x", "20", "Min not unmeric", E, K);
        row("zero with comma", 4, "12,5", "20", "Min not unmeric", E, K);
        row("full not numeric", 4, "4", "", "Max not unmeric", K, E);
        // 1-5 V: the limits follow the range.
        row("V zero limit", 8, "0.7", "5", "Min < 0.75", E, N);
        row("V full limit", 8, "1", "5.3", "Max > 5.25", N, LabelColour::Red);
        row("V widest", 8, "0.75", "5.25", "", N, N);
        row("no range -1", -1, "4", "20", "Failed to get range details", K, K);
        row("past the table", RangeEntries, "4", "20", "Failed to get range details", K, K);
    }
    void userRangeCheck() {
        QFETCH(int, number);
        QFETCH(QString, zero);
        QFETCH(QString, full);
        QFETCH(QString, message);
        QFETCH(LabelColour, zeroMark);
        QFETCH(LabelColour, fullMark);
        UserRange result{-7, -7, QStringLiteral("unchanged")};
        QString text;
        LabelMarks marks;
        const bool ok = UserRangeCheck(kv716InputTable(), number, zero, full, result, text, marks);
        QCOMPARE(ok, message.isEmpty());
        QCOMPARE(text, message);
        QCOMPARE(marks.first, zeroMark);
        QCOMPARE(marks.second, fullMark);
        QCOMPARE(result.zero, ok ? zero.toFloat() : -7.f);
        QCOMPARE(result.full, ok ? full.toFloat() : -7.f);
        QCOMPARE(result.unit, QString(!ok ? "unchanged" : number == 4 ? "mA LP" : "V"));
    }

    // --- engineering values and counts -----------------------------------

    void usrCalRangeSet_data() {
        QTest::addColumn<RangeDescriptor>("output");
        QTest::addColumn<float>("zero");
        QTest::addColumn<float>("full");
        QTest::addColumn<qint32>("zeroCount");
        QTest::addColumn<qint32>("fullCount");
        QTest::addColumn<QString>("message");  // empty when the counts are set
        const auto row = [](const char* tag, const RangeDescriptor& output, float zero, float full,
                            qint32 zeroCount, qint32 fullCount, const char* message = "") {
            QTest::newRow(tag) << output << zero << full << zeroCount << fullCount << message;
        };
        const RangeDescriptor mA = range(4, 20, 1000, 9000);
        // The half added before rounding lands exactly on .5 at the range ends.
        row("even counts stay", mA, 4, 20, 1000, 9000);
        row("odd counts go up", range(4, 20, 1001, 9001), 4, 20, 1002, 9002);
        row("mid scale to even", mA, 12, 20, 5000, 9000);
        row("mid scale exact", range(4, 20, 1000, 9001), 12, 20, 5001, 9002);
        row("widest user range", mA, 3, 21, 500, 9500);
        row("below zero on a 0-20 range", range(0, 20, 2000, 12000), -1, 20, 1500, 12000);
        row("reverse action", range(0, 10, 100, 20100), 10, 0, 20100, 100);
        row("counts not read", range(4, 20, 0, 9000), 4, 20, -7, -7,
            "UsrCalRangeSet: Update Calibration Values");
        row("zero below limit", mA, 2.9f, 20, -7, -7, "UsrCalRangeSet: Min < 3");
        row("zero above range", mA, 20.5f, 21, -7, -7, "UsrCalRangeSet: Min Too High");
        row("full below range", mA, 4, 3.5f, -7, -7, "UsrCalRangeSet: Max Too Low");
        row("full above limit", mA, 4, 21.5f, -7, -7, "UsrCalRangeSet: Max > 21");
        row("same", mA, 8, 8, -7, -7, "UsrCalRangeSet: Cannot be the same");
        // The range's own zero lies far above count zero only when calibrated so.
        row("negative zero count", range(4, 20, 100, 9000), 3, 20, -7, -7, "Output Zero too low");
    }
    void usrCalRangeSet() {
        QFETCH(RangeDescriptor, output);
        QFETCH(float, zero);
        QFETCH(float, full);
        QFETCH(qint32, zeroCount);
        QFETCH(qint32, fullCount);
        QFETCH(QString, message);
        qint32 zeroResult = -7;
        qint32 fullResult = -7;
        QString result;
        QCOMPARE(UsrCalRangeSet(output, zero, full, zeroResult, fullResult, result),
                 message.isEmpty());
        QCOMPARE(result, message);
        QCOMPARE(zeroResult, zeroCount);
        QCOMPARE(fullResult, fullCount);
    }

    void getUserCal_data() {
        QTest::addColumn<RangeDescriptor>("output");
        QTest::addColumn<qint32>("zeroCount");
        QTest::addColumn<float>("zero");
        QTest::addColumn<float>("full");
        QTest::addColumn<QString>("message");  // empty when the values are given
        const auto row = [](const char* tag, const RangeDescriptor& output, qint32 zeroCount,
                            float zero, float full, const char* message = "") {
            QTest::newRow(tag) << output << zeroCount << zero << full << message;
        };
        // 4-20 mA over counts 1000..9000: one count is 0.002 mA; full scale count 8000.
        const RangeDescriptor mA = range(4, 20, 1000, 9000);
        row("mid scale", mA, 5000, 12, 18);
        row("rounded down to 2 decimals", mA, 1001, 4, 18);
        row("rounded up to 2 decimals", mA, 1003, 4.01f, 18);
        row("below the range", mA, 500, 3, 18);
        row("range counts not read", range(4, 20, 0, 9000), 2000, -1, -1,
            "Out 1 Invalid Cal Values");
        row("user counts not read", mA, 0, -1, -1, "Out 1 Invalid User Cal");
        row("equal range counts", range(4, 20, 5000, 5000), 2000, -1, -1,
            "Out 1 Get User Cal Error: Division by zero");
    }
    void getUserCal() {
        QFETCH(RangeDescriptor, output);
        QFETCH(qint32, zeroCount);
        QFETCH(float, zero);
        QFETCH(float, full);
        QFETCH(QString, message);
        float zeroValue = -1;
        float fullValue = -1;
        QString result;
        QCOMPARE(GetUserCal(output, zeroCount, 8000, zeroValue, fullValue, result, "Out 1"),
                 message.isEmpty());
        QCOMPARE(result, message);
        QCOMPARE(zeroValue, zero);
        QCOMPARE(fullValue, full);
    }

    void countsRoundTrip() {
        const RangeDescriptor output = range(0, 10, 3217, 52981, "V");
        for (float zero : {0.f, 0.25f, 1.5f, 2.f}) {
            for (float full : {5.f, 9.99f, 10.f, 10.5f}) {
                qint32 zeroCount = 0;
                qint32 fullCount = 0;
                float zeroBack = -1;
                float fullBack = -1;
                QString message;
                QVERIFY(UsrCalRangeSet(output, zero, full, zeroCount, fullCount, message));
                QVERIFY(
                    GetUserCal(output, zeroCount, fullCount, zeroBack, fullBack, message, "Out"));
                QCOMPARE(zeroBack, zero);
                QCOMPARE(fullBack, full);
            }
        }
    }

    void userCalToEngAccumulatesErrors() {
        float zero = -1;
        float full = -1;
        QString unit;
        QString errors;
        QVERIFY(
            UserCalToEng(range(4, 20, 1000, 9000), 1000, 9000, zero, full, unit, errors, "In 1"));
        QCOMPARE(unit, QStringLiteral("mA"));
        QVERIFY(
            !UserCalToEng(range(4, 20, 0, 9000), 1000, 9000, zero, full, unit, errors, "Out 1"));
        QCOMPARE(unit, QStringLiteral("??"));
        QCOMPARE(zero, 0.f);
        QCOMPARE(full, 0.f);
        QVERIFY(
            !UserCalToEng(range(4, 20, 1000, 9000), 0, 9000, zero, full, unit, errors, "Out 2"));
        QCOMPARE(errors, QStringLiteral("Out 1 Invalid Cal Values, Out 2 Invalid User Cal, "));
    }

    // --- display texts ---------------------------------------------------

    void austxt_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.f << "0.00";
        QTest::newRow("negative zero") << -0.f << "0.00";
        QTest::newRow("small positive bound") << 0.009f << "9.00E-03";
        QTest::newRow("just above small bound") << 0.0091f << "0.0091";
        QTest::newRow("small negative bound") << -0.009f << "-9.0E-03";
        QTest::newRow("negative half") << -0.5f << "-0.5";
        QTest::newRow("five decimals") << 1.234567f << "1.23457";
        QTest::newRow("one decimal kept") << 5.f << "5.0";
        QTest::newRow("first band top") << 9.9f << "9.9";
        QTest::newRow("three decimals") << 123.4f << "123.4";
        QTest::newRow("ten thousands") << 12345.678f << "12345.68";
        QTest::newRow("last fixed band top") << 99999.f << "99999.0";
        QTest::newRow("large positive") << 123456.f << "1.23E+05";
        QTest::newRow("large negative") << -123456.f << "-1.2E05";
        QTest::newRow("below last negative band") << -12345.6f << "-1.2E04";
        QTest::newRow("tiny positive") << 1e-20f << "1.00E-20";
        QTest::newRow("mantissa carries") << 999999.f << "1.00E+06";
    }
    void austxt() {
        QFETCH(float, value);
        QFETCH(QString, text);
        QString result;
        QVERIFY(AUStxt(value, result));
        QCOMPARE(result, text);
    }

    void austxtRefusesNonFinite() {
        QString text;
        QVERIFY(!AUStxt(std::numeric_limits<float>::quiet_NaN(), text));
        QVERIFY(text.startsWith(QStringLiteral("AUStxt Value: nan")));
        QVERIFY(!AUStxt(-std::numeric_limits<float>::infinity(), text));
        QVERIFY(text.startsWith(QStringLiteral("AUStxt Value: -inf")));
    }

    void formatPatterns_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* tag, double value, const char* pattern, const char* text) {
            QTest::newRow(tag) << value << pattern << text;
        };
        row("two decimals always", 1234.5, "0.00", "1234.50");
        row("rounded to zero has no sign", -0.001, "0.00", "0.00");
        row("exact half away from zero", 4.125, "0.00", "4.13");
        row("negative half away from zero", -0.625, "0.00", "-0.63");
        row("just below half", 4.1249999, "0.00", "4.12");
        row("carry into whole part", 9.999, "0.00", "10.00");
        row("leading zeros", 7.25, "000.0", "007.3");
        row("exponent digits", 1e-120, "0.0E+00", "1.0E-120");
    }
    void formatPatterns() {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, text);
        QCOMPARE(FormatNumber(value, pattern), text);
    }

    void revisionText_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("2.003") << " 515 "
                               << "2.003";
        QTest::newRow("low byte only") << "255"
                                       << "0.255";
        QTest::newRow("beyond one byte") << "66051"
                                         << "258.003";
        QTest::newRow("not a number") << "abc"
                                      << "abc";
        QTest::newRow("not an integer") << "2.5"
                                        << "2.5";
    }
    void revisionText() {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QCOMPARE(RevisionText(number), text);
    }

    void varToText_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QVariant() << "";
        QTest::newRow("short zero") << QVariant::fromValue(qint16(0)) << "NO ";
        QTest::newRow("short minus one") << QVariant::fromValue(qint16(-1)) << "YES";
        QTest::newRow("short other") << QVariant::fromValue(qint16(12)) << "12";
        QTest::newRow("true") << QVariant(true) << "YES";
        QTest::newRow("float") << QVariant(0.1f) << "0.1";
        QTest::newRow("text to carriage return") << QVariant("line one\rline two") << "line one";
        QTest::newRow("long text") << QVariant(QString(100, u'x')) << QString(70, u'x');
    }
    void varToText() {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(VarToText(value), text);
    }

    // --- locale-free numbers ---------------------------------------------

    void parseDecimal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plus sign") << "+5" << true << 5.0;
        QTest::newRow("exponent") << "-1.5e3" << true << -1500.0;
        QTest::newRow("underflow is zero") << "1e-400" << true << 0.0;
        QTest::newRow("tiny with many zeros") << "0." + QString(400, u'0') + "1" << true << 0.0;
        QTest::newRow("overflow") << "1e400" << false << 0.0;
        QTest::newRow("largest exponent") << "10e9223372036854775807" << false << 0.0;
        QTest::newRow("smallest exponent") << "0.01e-9223372036854775808" << true << 0.0;
        QTest::newRow("decimal comma") << "1,5" << false << 0.0;
        QTest::newRow("inner blank") << "1 5" << false << 0.0;
    }
    void parseDecimal() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double result = -99;
        QCOMPARE(ParseDecimal(text, result), ok);
        QCOMPARE(result, ok ? value : -99.0);
    }

    void roundToLongHalvesToEven() {
        qint32 result = 0;
        const struct {
            double value;
            qint32 expected;
        } cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2}, {-0.5, 0}, {7.0, 7}};
        for (const auto& c : cases) {
            QVERIFY(RoundToLong(c.value, result));
            QCOMPARE(result, c.expected);
        }
        QVERIFY(RoundToLong(2147483647.4, result));
        QCOMPARE(result, 2147483647);
        QVERIFY(!RoundToLong(2147483647.5, result));
        QVERIFY(!RoundToLong(std::numeric_limits<double>::quiet_NaN(), result));
    }
};

QTEST_GUILESS_MAIN(TestEntry)
#include "tst_entry.moc"
