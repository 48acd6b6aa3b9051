#include "service/error_maps.h"

#include "model/register_map.h"

#include <initializer_list>

namespace kv {

namespace {

using Texts = std::initializer_list<const char*>;

// A range's span text and its test values in the order they are measured.
struct RangePoints {
    const char* span;
    Texts points;
};

// "<span>-<what> T-<point>" for every point of every range, as the KV714/KV716
// second versions name them.
void addTests(QStringList& map, std::initializer_list<RangePoints> ranges, const char* what) {
    for (const RangePoints& range : ranges)
        for (const char* point : range.points)
            map << QStringLiteral("%1-%2 T-%3")
                       .arg(QLatin1String(range.span), QLatin1String(what), QLatin1String(point));
}

// The KV720 (map 3): output check, the millivolt ranges of channel 2 and of the
// differential input, RTD offsets, slopes, every output range, excitation.
QStringList kv720() {
    QStringList map;
    for (const char* point : {"1%", "50%", "100%"})
        map << QStringLiteral(" 20mA Out %1 Out").arg(QLatin1String(point));
    for (int mV : {2, 5, 10, 20, 50, 100, 200, 500}) {
        // The 5, 50 and 500 mV ranges are checked at 40 %, the others at 50 %.
        const char* middle = mV == 5 || mV == 50 || mV == 500 ? "40%" : "50%";
        for (const char* input : {"ch2", "diff"})
            for (const char* point : {"0%", "100%", middle})
                map << QStringLiteral(" %1mV %2 In %3 In")
                           .arg(mV)
                           .arg(QLatin1String(input), QLatin1String(point));
    }
    map << QStringLiteral("pt100 100ohm o/set 80mV In")
        << QStringLiteral("pt1000 1kohm o/set 80mV In") << QStringLiteral("N_slop 0mV In")
        << QStringLiteral("P_slop &PtoN 50mV In");
    for (const char* range : {"1mA", "10mA", "20mA", "1V", "2V", "5V", "10V", "20V"})
        for (const char* point : {"1%", "50%", "100%"})
            map << QStringLiteral(" %1 Out range %2 Out")
                       .arg(QLatin1String(range), QLatin1String(point));
    map << QStringLiteral(" 50 uA excitation") << QStringLiteral("50--800uA linearity")
        << QStringLiteral("15 v  excitation") << QStringLiteral("3--15V linearity");
    return map;
}

// KV714 second version and KV718 "-10"/"-20" (map 4): the 0-20 mA output that
// the input tests measure with, every input range, the other output ranges.
QStringList kv714v2() {
    QStringList map{QStringLiteral("0...20mA-OUT T-0mA"), QStringLiteral("0...20mA-OUT T-20mA"),
                    QStringLiteral("0...20mA-OUT T-10mA ")};
    addTests(map,
             {{"0...1mA", {"0mA", "1mA", "0.5mA"}},
              {"0...10mA", {"0mA", "10mA", "5mA"}},
              {"0...20mA", {"0mA", "20mA", "10mA"}},
              {"4...20mA", {"4mA", "20mA", "12mA"}},
              {"0...50mA", {"0mA", "50mA", "25mA"}},
              {"0...1V", {"0V", "1V", "0.5V"}},
              {"0...2V", {"0V", "2V", "1V"}},
              {"0...5V", {"0V", "5V", "2.5V"}},
              {"1...5V", {"1V", "5V", "3V"}},
              {"0...10V", {"0V", "10V", "5V"}},
              {"2...10V", {"2V", "10V", "6V"}},
              {"0...20V", {"0V", "20V", "10V"}},
              {"0...50V", {"0V", "50V", "25V"}},
              {"0...100V", {"0V", "100V", "50V"}},
              {"0...200V", {"0V", "200V", "100V"}}},
             "IN");
    addTests(map,
             {{"0...1mA", {"0mA", "1mA", "0.5mA"}},
              {"0...10mA", {"0mA", "10mA", "5mA"}},
              {"0...1V", {"0V", "1V", "0.5V"}},
              {"0...2V", {"0V", "2V", "1V"}},
              {"0...5V", {"0V", "5V", "2.5V"}},
              {"0...10V", {"0V", "10V", "5V"}},
              {"0...20V", {"0V", "20V", "10V"}}},
             "OUT");
    map << QStringLiteral("USB power boost") << QStringLiteral("Checksum");
    return map;
}

// KV716 second version (map 5): inputs up to 20 V, then output 2 and output 1,
// whose ranges are checked at 20 %, full scale and the middle.
QStringList kv716v2() {
    QStringList map;
    addTests(map,
             {{"0...10mA", {"0mA", "10mA", "5mA"}},
              {"0...20mA", {"0mA", "20mA", "10mA"}},
              {"4...20mA", {"4mA", "20mA", "12mA"}},
              {"4...20mA LP", {"4mA", "20mA", "12mA"}},
              {"0...1V", {"0V", "1V", "0.5V"}},
              {"0...2V", {"0V", "2V", "1V"}},
              {"0...5V", {"0V", "5V", "2.5V"}},
              {"1...5V", {"1V", "5V", "3V"}},
              {"0...10V", {"0V", "10V", "5V"}},
              {"2...10V", {"2V", "10V", "6V"}},
              {"0...20V", {"0V", "20V", "10V"}}},
             "IN");
    for (const char* output : {"OUT2", "OUT1"})
        addTests(map,
                 {{"0...10mA", {"2mA", "10mA", "5mA"}},
                  {"0...20mA", {"4mA", "20mA", "10mA"}},
                  {"0...1V", {"0.2V", "1V", "0.5V"}},
                  {"0...2V", {"0.4V", "2V", "1V"}},
                  {"0...5V", {"1V", "5V", "2.5V"}},
                  {"0...10V", {"2V", "10V", "5V"}},
                  {"0...20V", {"4V", "20V", "10V"}}},
                 output);
    map << QStringLiteral("USB power boost") << QStringLiteral("Checksum");
    return map;
}

// KV760 (map 6): every output range, the auxiliary current and voltage
// sources, the frequency input and the pulse levels.
QStringList kv760() {
    QStringList map;
    for (const char* range : {"1mA", "10mA", "20mA", "1V", "2V", "5V", "10V", "20V"})
        for (const char* point : {"1%", "50%", "100%"})
            map << QStringLiteral("%1 output %2").arg(QLatin1String(range), QLatin1String(point));
    map << QStringLiteral("Aux current 0.24mA 1%") << QStringLiteral("Aux current 12mA 50%")
        << QStringLiteral("Aux current 24mA 100%") << QStringLiteral("Aux voltage 0.24V 1%")
        << QStringLiteral("Aux voltage 12V 50%") << QStringLiteral("Aux voltage 24V 100%")
        << QStringLiteral("Input frequency 100Hz") << QStringLiteral("pulse valley 0V")
        << QStringLiteral("pulse peak 6V") << QStringLiteral("usb power boost 6.5--20V")
        << QStringLiteral("checksum     ");
    return map;
}

// KV718 "-1A"/"-2A" (map 7): the output ranges with an offset zero, every
// input range at full scale and zero, the other output ranges.
QStringList kv718A() {
    QStringList map;
    auto outputs = [&map](std::initializer_list<RangePoints> ranges) {
        for (const RangePoints& range : ranges)
            for (const char* point : range.points)
                map << QStringLiteral("%1 OUTPUT RANGE  %2")
                           .arg(QLatin1String(range.span), QLatin1String(point));
    };
    outputs({{"0-20mA", {"1%", "100%", "50%"}},
             {"4-20mA", {"4mA", "20mA", "12mA"}},
             {"2-10V", {"2V", "10V", "6V"}}});
    auto inputs = [&map](std::initializer_list<int> spans, const char* unit) {
        for (int span : spans)
            for (int point : {span, 0})
                map << QStringLiteral("%1%2 INPUT RANGE  %3%2")
                           .arg(span)
                           .arg(QLatin1String(unit))
                           .arg(point);
    };
    inputs({1, 10, 20, 50}, "mA");
    inputs({1, 2, 5, 10, 20, 50, 100, 200}, "V");
    outputs({{"1mA", {"1%", "100%", "50%"}},
             {"10mA", {"1%", "100%", "50%"}},
             {"1V", {"1%", "100%", "50%"}},
             {"2V", {"1%", "100%", "50%"}},
             {"5V", {"1%", "100%", "50%"}},
             {"10V", {"1%", "100%", "50%"}},
             {"20V", {"1%", "100%", "50%"}}});
    map << QStringLiteral("negative linearity") << QStringLiteral("usb power boost\u201C")
        << QStringLiteral("CHECKSUM");
    return map;
}

}  // namespace

QStringList LoadErrorMap(int map) {
    switch (map) {
    case Kv720Map:
        return kv720();
    case Kv714v2Map:
        return kv714v2();
    case Kv716v2Map:
        return kv716v2();
    case Kv760Map:
        return kv760();
    case Kv718AMap:
        return kv718A();
    default:
        return {};
    }
}

}  // namespace kv
