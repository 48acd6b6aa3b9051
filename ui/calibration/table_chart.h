#pragma once
// The table editor's chart: the 101-point curve (table value over output
// point), the user points over it, and the two points selected in the lists
// marked with their texts.

#include "calibration/user_points.h"

#include <QChartView>

#include <array>

class QGraphicsSimpleTextItem;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace kv {

class TableChart : public QChartView {
    Q_OBJECT
public:
    explicit TableChart(QWidget* parent = nullptr);

    // Axis titles with the span ends and units.
    void setSpan(const TableSpan& span);
    void setTable(const Table1Data& table);
    // The numeric user rows 1..10, at their output and input positions.
    void setUserPoints(const UserPointRows& rows);
    // chkMarkers: a marker on every point of the curve.
    void setMarkers(bool on);
    // The points selected in list 0 and list 1 (PositionBox).
    void setSelected(int list, int point, const QString& text);

    void SetColour();

private:
    void placeLabels();

    TableSpan span_;
    Table1Data table_{};
    QLineSeries* curve_;
    QScatterSeries* userPoints_;
    QScatterSeries* selected_;
    QValueAxis* axisOut_;
    QValueAxis* axisIn_;
    std::array<int, 2> selectedPoint_{-1, -1};
    std::array<QGraphicsSimpleTextItem*, 2> labels_{};
};

}  // namespace kv
