// Small algorithms over the game's containers of object pointers (face stacks, goodie lists,
// the cube's faces, scene lists, level and menu lists), always visited first to last.
#pragma once

#include <algorithm>
#include <iterator>
#include <list>
#include <utility>

// Applies f to every element in order and hands f back, so a counting or flagging functor's
// result reaches the caller.
template <typename Container, typename Function> Function ForEach(Container& container, Function f) {
    for (auto& element : container) f(element);
    return f;
}

// The same for functors that only read.
template <typename Container, typename Function> Function ForEachConst(const Container& container, Function f) {
    for (const auto& element : container) f(element);
    return f;
}

// True when the predicate holds for every element (true when empty); stops at the first false.
template <typename Container, typename Predicate> bool IsEvery(const Container& container, Predicate predicate) {
    for (const auto& element : container) {
        if (!predicate(element)) return false;
    }
    return true;
}

// True when the predicate holds for some element (false when empty); stops at the first true.
template <typename Container, typename Predicate> bool IsAny(const Container& container, Predicate predicate) {
    for (const auto& element : container) {
        if (predicate(element)) return true;
    }
    return false;
}

// out = the first element for which the predicate holds, or the end; true when one was found.
// A const container gives a const iterator; a mutable one an iterator that can erase.
template <typename Container, typename Predicate, typename Iterator>
bool Find(Container& container, Predicate predicate, Iterator& out) {
    out = std::find_if(container.begin(), container.end(), predicate);
    return out != container.end();
}

// Deletes every element (through its virtual destructor) and leaves a null in its slot.
template <typename Container> void DeleteEach(Container& container) {
    for (auto& element : container) {
        delete element;
        element = nullptr;
    }
}

// Deletes every element and empties the container.
template <typename Container> void DeleteAndClear(Container& container) {
    DeleteEach(container);
    container.clear();
}

// Moves every element for which the predicate holds, in order, to the end of destination;
// both containers keep the relative order of their elements.
template <typename Container, typename Destination, typename Predicate>
void MoveOnCondition(Container& source, Destination& destination, Predicate predicate) {
    for (auto it = source.begin(); it != source.end();) {
        if (predicate(*it)) {
            destination.push_back(std::move(*it));
            it = source.erase(it);
        } else {
            ++it;
        }
    }
}

// Between two lists the elements' nodes move across, so that nothing is allocated (the scene
// takes its dead models out in the frame they die).
template <typename T, typename Predicate>
void MoveOnCondition(std::list<T>& source, std::list<T>& destination, Predicate predicate) {
    for (auto it = source.begin(); it != source.end();) {
        const auto next = std::next(it);
        if (predicate(*it)) destination.splice(destination.end(), source, it);
        it = next;
    }
}

// Calls a per-frame function on each element: function(*element, dt).
template <typename T> struct Updater {
    float dt;
    void (*function)(T&, float);

    Updater(float step, void (*fn)(T&, float)) : dt(step), function(fn) {}
    void operator()(T* element) const { function(*element, dt); }
};

// Calls one argument-free member function (virtual or not) on each element; its result, if
// any, is dropped.
template <typename T, typename Result = void> struct MemberFunctionTemplate {
    Result (T::*function)();

    explicit MemberFunctionTemplate(Result (T::*fn)()) : function(fn) {}
    void operator()(T* element) const { (element->*function)(); }
};

// Lists that keep the nodes of the elements they let go of in a spare list, for the next
// elements put in: once the spare list has held as many nodes as the list needs at most,
// putting in and taking out allocate nothing.
//
// Puts value into list before at, in a spare node when there is one.
template <typename T>
void PutInSpareNode(std::list<T>& list, typename std::list<T>::iterator at, std::list<T>& spare, T value) {
    if (spare.empty()) {
        list.insert(at, std::move(value));
        return;
    }
    spare.front() = std::move(value);
    list.splice(at, spare, spare.begin());
}

// Takes the element at it out of list (its slot emptied) and keeps the node; returns the
// element after it.
template <typename T> typename std::list<T>::iterator TakeOutToSpare(std::list<T>& list,
                                                                     typename std::list<T>::iterator it,
                                                                     std::list<T>& spare) {
    auto next = std::next(it);
    *it = T{};
    spare.splice(spare.begin(), list, it);
    return next;
}

// Deletes every element of list and keeps all its nodes.
template <typename T> void DeleteAndKeepNodes(std::list<T>& list, std::list<T>& spare) {
    DeleteEach(list);
    spare.splice(spare.begin(), list);
}
