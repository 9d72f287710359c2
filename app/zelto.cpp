// zelto: the window that converts KIM-1 binary images to paper tape and back.

#include "uzelto.h"
#include "standardstreams.h"
#include "zeltoapplication.h"

int main(int argc, char** argv)
{
    zelto::EnsureStandardStreamsOpen();
    zelto::ZeltoApplication application(argc, argv);
    zelto::Tfzelto fzelto;
    fzelto.show();
    return application.exec();
}
