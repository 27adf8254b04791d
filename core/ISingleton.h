#pragma once

// Marks the plain singletons as one family; nothing queries it.
class ISingleton {
public:
    virtual ~ISingleton() = default;
};
