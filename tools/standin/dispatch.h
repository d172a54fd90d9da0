#pragma once
// A server's dispatch as a table: each request id its handler in each stage of the server's order, gathered
// once from the routes its answer files give. A request routed twice in one stage is a programming error,
// refused as the table is built.
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace varel::standin {

template <class Stage, class Handler>
class DispatchTable {
 public:
  struct Route {
    int request = 0;
    Stage stage{};
    Handler handler{};
  };

  // std::logic_error naming the request when one is routed twice in a stage or has no handler.
  explicit DispatchTable(const std::vector<Route>& routes) {
    for (const Route& route : routes) {
      const std::string named =
          "request " + std::to_string(route.request) + " in stage " + std::to_string(static_cast<int>(route.stage));
      if (!route.handler) throw std::logic_error(named + " has no handler");
      if (!handlers_.emplace(std::pair(route.stage, route.request), route.handler).second)
        throw std::logic_error(named + " routed twice");
    }
  }

  // The handler of `request` in `stage`; null when it has none there.
  const Handler* Find(Stage stage, int request) const {
    auto it = handlers_.find({stage, request});
    return it == handlers_.end() ? nullptr : &it->second;
  }

 private:
  std::map<std::pair<Stage, int>, Handler> handlers_;
};

}  // namespace varel::standin
