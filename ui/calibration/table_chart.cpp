/*
 * Draws a 101-point table as a line over output values, with the user points and up to two
 * selected points on the same axes: output runs along the bottom and the table value (0 to
 * Table1FullScale) up the left. setSpan must come before setTable and setUserPoints, because both
 * place points with the stored span. setSelected records one point per list and redraws through
 * setTable, which then places the two text labels. The labels are placed again whenever the plot
 * area changes.
 */
#include "ui/calibration/table_chart.h"

#include "model/entry_format.h"
#include "model/entry_number.h"
#include "ui/common/colour_palette.h"

#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>

namespace kv {

namespace {

// One axis end: the value formatted with the "0.000" pattern, a space, then its units.
QString EndText(double value, const QString& units) {
    return FormatNumber(value, QStringLiteral("0.000")) + QLatin1Char(' ') + units;
}

}  // namespace

TableChart::TableChart(QWidget* parent)
    : QChartView(parent), curve_(new QLineSeries), userPoints_(new QScatterSeries),
      selected_(new QScatterSeries), axisOut_(new QValueAxis), axisIn_(new QValueAxis) {
    setObjectName(QStringLiteral("Chart"));
    setRenderHint(QPainter::Antialiasing);
    QChart* c = chart();
    c->legend()->setVisible(true);
    c->legend()->setAlignment(Qt::AlignBottom);
    c->setMargins(QMargins(4, 4, 4, 4));
    curve_->setName(QStringLiteral("101 point table"));
    userPoints_->setName(QStringLiteral("User points"));
    userPoints_->setMarkerSize(11);
    selected_->setName(QStringLiteral("Selected points"));
    selected_->setMarkerSize(9);
    selected_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    // The series go into the chart before any axis is attached to them, because Qt only attaches
    // an axis to a series the chart already holds.
    for (QAbstractSeries* series :
         {static_cast<QAbstractSeries*>(curve_), static_cast<QAbstractSeries*>(userPoints_),
          static_cast<QAbstractSeries*>(selected_)})
        c->addSeries(series);
    axisIn_->setRange(0, Table1FullScale);
    axisIn_->setLabelFormat(QStringLiteral("%d"));
    axisIn_->setTickCount(11);
    axisOut_->setTickCount(11);
    c->addAxis(axisOut_, Qt::AlignBottom);
    c->addAxis(axisIn_, Qt::AlignLeft);
    // All three series share both axes, so the curve, the user points and the selection line up in
    // the same coordinates.
    for (QAbstractSeries* series : c->series()) {
        series->attachAxis(axisOut_);
        series->attachAxis(axisIn_);
    }
    // The labels are children of the chart's graphics item, and the high Z value paints them above
    // the series.
    for (auto*& label : labels_) {
        label = new QGraphicsSimpleTextItem(c);
        label->setZValue(10);
    }
    // Label positions are in scene pixels, so they must be worked out again when the plot is
    // resized or laid out.
    connect(c, &QChart::plotAreaChanged, this, &TableChart::placeLabels);
    SetColour();
}

void TableChart::setSpan(const TableSpan& span) {
    span_ = span;
    axisOut_->setRange(span.outLow, span.outHigh);
    axisOut_->setTitleText(
        QStringLiteral("O U T P U T   %1 to %2")
            .arg(EndText(span.outLow, span.outUnits), EndText(span.outHigh, span.outUnits)));
    axisIn_->setTitleText(
        QStringLiteral("I N P U T   0 = %1,  10000 = %2")
            .arg(EndText(span.inLow, span.inUnits), EndText(span.inHigh, span.inUnits)));
}

void TableChart::setTable(const Table1Data& table) {
    table_ = table;
    QList<QPointF> points;
    // k runs up to TableGridSteps inclusive, giving one curve point per table entry, each at its
    // output value in engineering units.
    for (int k = 0; k <= TableGridSteps; ++k)
        points.append({GetOutPointEng(span_, k), double(table[k])});
    curve_->replace(points);
    QList<QPointF> marked;
    // A list with no selection holds -1 and adds no marker.
    for (int point : selectedPoint_)
        if (point >= 0)
            marked.append({GetOutPointEng(span_, point), double(table[point])});
    selected_->replace(marked);
    placeLabels();
}

void TableChart::setUserPoints(const UserPointRows& rows) {
    QList<QPointF> points;
    // A zero input span would divide by zero, so in that case no user point is drawn.
    const double inSpan = span_.inHigh - span_.inLow;
    for (int r = FirstUserRow; r <= LastUserRow; ++r) {
        double in = 0, out = 0;
        // Rows whose input or output does not parse are skipped. For example, inLow 4, inHigh 20
        // and input 12 give (12 - 4) / 16 = 0.5, so the point sits at half of Table1FullScale.
        if (inSpan != 0 && ParseDecimal(rows[r].in, in) && ParseDecimal(rows[r].out, out))
            points.append({out, (in - span_.inLow) / inSpan * Table1FullScale});
    }
    userPoints_->replace(points);
}

void TableChart::setMarkers(bool on) {
    curve_->setPointsVisible(on);
}

void TableChart::setSelected(int list, int point, const QString& text) {
    // Redrawing through setTable with the stored table refreshes the square markers and the label
    // positions, and keeps the same curve data.
    selectedPoint_[list] = point;
    labels_[list]->setText(text);
    setTable(table_);
}

void TableChart::placeLabels() {
    for (int list = 0; list < 2; ++list) {
        const int point = selectedPoint_[list];
        // A label is hidden while its list has no selection (-1).
        labels_[list]->setVisible(point >= 0);
        if (point < 0)
            continue;
        const QPointF at =
            chart()->mapToPosition({GetOutPointEng(span_, point), double(table_[point])}, curve_);
        // The first label sits left of its point, the second right of it, so they never
        // meet; near an edge a label moves to the other side. Left of a rising curve is
        // free above it, right of it below; the label stays inside the plot.
        const QRectF box = labels_[list]->boundingRect();
        const QRectF plot = chart()->plotArea();
        const double left = at.x() - box.width() - 8;
        const double right = at.x() + 8;
        // List 0 goes left whenever its label fits left of the point. List 1 goes left only when
        // its label would pass the plot's right edge.
        const bool onLeft = list == 0 ? left >= plot.left() : right + box.width() > plot.right();
        // Before the chart is laid out its plot can be smaller than a label.
        const double x = qBound(plot.left(), onLeft ? left : right,
                                qMax(plot.left(), plot.right() - box.width()));
        const double y = qBound(plot.top(), onLeft ? at.y() - box.height() - 4 : at.y() + 4,
                                qMax(plot.top(), plot.bottom() - box.height()));
        labels_[list]->setPos(x, y);
    }
}

void TableChart::SetColour() {
    const ColourPalette& c = Colours();
    QPen pen(c.highlight);
    pen.setWidth(2);
    curve_->setPen(pen);
    userPoints_->setColor(c.themeAccent);
    userPoints_->setBorderColor(c.white);
    selected_->setColor(c.alarm);
    selected_->setBorderColor(c.alarm);
    for (auto* label : labels_)
        label->setBrush(c.alarm);
}

}  // namespace kv
