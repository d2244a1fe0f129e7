// Parameterised tests named after their rows, so that a failing test says
// which row it ran: the last argument of INSTANTIATE_TEST_SUITE_P.
//
//   INSTANTIATE_TEST_SUITE_P(Rows, FailureRows, ::testing::ValuesIn(kRows), RowName());
//
// A row is a struct with a `name`, or a value whose type has a RowNameOf()
// of its own beside it (an enum of views, say). Names hold letters, digits
// and '_' only, as test names must.
#pragma once

#include <string>

#include <gtest/gtest.h>

namespace tv::test {

struct RowName {
  template <typename Row>
  std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
    if constexpr (requires { info.param.name; }) {
      return std::string(info.param.name);
    } else {
      return std::string(RowNameOf(info.param));
    }
  }
};

}  // namespace tv::test
