/*
 * Builds the parameter frame for each kind of report. Every frame ends with the same four pages in
 * date, stem, referer and visitor order, and the trend and path frames put their own page before
 * them.
 */
#include "reports/ParameterFrames.h"

#include "reports/DateParameter.h"
#include "reports/GroupByParameter.h"
#include "reports/PathParameter.h"
#include "reports/RefererParameter.h"
#include "reports/StemParameter.h"
#include "reports/VisitorParameter.h"

namespace qfo {
namespace {

std::unique_ptr<TParameterFrame> WithStandardPages(std::unique_ptr<TParameterFrame> frame) {
    frame->AddPage(std::make_unique<TDateParameter>());
    frame->AddPage(std::make_unique<TStemParameter>());
    frame->AddPage(std::make_unique<TRefererParameter>());
    frame->AddPage(std::make_unique<TVisitorParameter>());
    return frame;
}

} // namespace

std::unique_ptr<TParameterFrame> MakeStandardParameterFrame() {
    return WithStandardPages(std::make_unique<TParameterFrame>());
}

std::unique_ptr<TParameterFrame> MakeTrendParameterFrame() {
    // The extra page is added before WithStandardPages so that it comes first, which sets its
    // place in load, save and filter order.
    auto frame = std::make_unique<TParameterFrame>();
    frame->AddPage(std::make_unique<TGroupByParameter>());
    return WithStandardPages(std::move(frame));
}

std::unique_ptr<TParameterFrame> MakePathParameterFrame() {
    auto frame = std::make_unique<TParameterFrame>();
    frame->AddPage(std::make_unique<TPathParameter>());
    return WithStandardPages(std::move(frame));
}

} // namespace qfo
