#pragma once
// A new document in the real application, with a stand-in toolbox, for tests
// that build bodies through toolbox buttons' create_body.

#include "app_fixture.h"
#include "fake_toolbox.h"
#include "kernel/scene/variable_things.h"

namespace test_support {

class ButtonFixture : public AppFixture {
protected:
    void SetUp() override
    {
        app->OnFileNew();
        ASSERT_NE(document().scene(), nullptr);
    }
    kernel::VariableThings& scene() { return *document().scene(); }
    FakeToolbox toolbox;
};

}  // namespace test_support
