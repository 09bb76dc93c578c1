#pragma once
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace tiko {

// The services a program uses (clock, dialogs, launcher, platform layers),
// found by interface type. An interface T provides
//     static std::shared_ptr<T> createDefault();
// (or, for a backend built on other services, createDefault(services)),
// which gives the real backend; tests put fakes in place before use.
class Services {
public:
    // Test programs switch this on: a service asked for that was not put in
    // place beforehand (a fake, or a real backend chosen on purpose) then
    // ends the process with its name, where it would otherwise quietly reach
    // the machine. Programs leave it off.
    static void setStrict(bool on) { strict_ = on; }
    static bool strict() { return strict_; }

    template <class T>
    T& get() {
        auto it = map_.find(std::type_index(typeid(T)));
        if (it == map_.end()) {
            if (strict_) missing(typeid(T));
            std::shared_ptr<T> made = makeDefault<T>();
            it = map_.emplace(std::type_index(typeid(T)), made).first;
        }
        return *static_cast<T*>(it->second.get());
    }

    // As get, shared with a backend that keeps the service it is built on.
    template <class T>
    std::shared_ptr<T> shared() {
        get<T>();
        return std::static_pointer_cast<T>(map_.at(std::type_index(typeid(T))));
    }

    // The real backend of T. One built on other services
    // (T::createDefault(services)) takes them from here, so that in a test
    // program each of them must have been put in place as well.
    template <class T>
    std::shared_ptr<T> makeDefault() {
        if constexpr (requires(Services& s) { T::createDefault(s); })
            return T::createDefault(*this);
        else
            return T::createDefault();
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
    [[noreturn]] static void missing(const std::type_info& type) {
        int status = 0;
        char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        std::fprintf(stderr, "Services: %s was asked for but not put in place (no fake in this test)\n",
                     status == 0 && name ? name : type.name());
        std::fflush(stderr);
        std::abort();
    }

    static inline bool strict_ = false;
    std::unordered_map<std::type_index, std::shared_ptr<void>> map_;
};

}  // namespace tiko
