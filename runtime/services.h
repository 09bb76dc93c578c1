#pragma once
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace tiko {

// The services a program uses (clock, dialogs, launcher, platform layers),
// found by interface type. An interface T provides
//     static std::shared_ptr<T> createDefault();
// which gives the real backend; tests put fakes in place before use.
class Services {
public:
    template <class T>
    T& get() {
        auto it = map_.find(std::type_index(typeid(T)));
        if (it == map_.end()) {
            std::shared_ptr<T> made = T::createDefault();
            it = map_.emplace(std::type_index(typeid(T)), made).first;
        }
        return *static_cast<T*>(it->second.get());
    }

    template <class T, class Impl>
    Impl& set(std::shared_ptr<Impl> impl) {
        Impl& ref = *impl;
        map_[std::type_index(typeid(T))] = std::static_pointer_cast<T>(std::move(impl));
        return ref;
    }

    template <class T>
    bool has() const { return map_.count(std::type_index(typeid(T))) != 0; }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> map_;
};

}  // namespace tiko
