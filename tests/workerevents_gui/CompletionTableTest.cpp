// The completion dispatcher's table: every task code a worker sends has its finisher (the
// jobs that hand their typed result over themselves need none).
#include "frame/PictavoBaseFrame.h"
#include "threads/BaseWorkerThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(CompletionTable, EveryTaskCodeHasAFinisher)
{
    const std::int32_t codes[] = {
        WorkerTaskCode::ImageScan,
        WorkerTaskCode::UpdateScan,
        WorkerTaskCode::ResolveAssetsMoveCode,
    };
    std::vector<PictavoBaseFrame::CompletionFinisher> distinct;
    for (std::int32_t code : codes) {
        const PictavoBaseFrame::CompletionFinisher finish = PictavoBaseFrame::FinisherFor(code);
        EXPECT_NE(finish, nullptr) << code;
        if (std::find(distinct.begin(), distinct.end(), finish) == distinct.end()) distinct.push_back(finish);
    }
    // An image scan and an update scan end alike; every other task has its own finisher.
    EXPECT_EQ(PictavoBaseFrame::FinisherFor(WorkerTaskCode::ImageScan),
              PictavoBaseFrame::FinisherFor(WorkerTaskCode::UpdateScan));
    EXPECT_EQ(distinct.size(), std::size(codes) - 1);

    for (long unknown : {12345L, 3L, -1L, static_cast<long>(MakeTaskCode("XXXX"))})
        EXPECT_EQ(PictavoBaseFrame::FinisherFor(unknown), nullptr) << unknown;
}
