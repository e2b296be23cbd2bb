#pragma once
// The data source: what data-aware controls and grids connect to. It hears
// its dataset's changes and passes them to its links while it is enabled.

#include "db/DataSet.h"
#include "vcl/Component.h"
#include "vcl/Events.h"

#include <QList>
#include <functional>

namespace db {

class TDataSource;

// A data-aware control's view of a data source.
class TDataLink {
public:
    virtual ~TDataLink() = default;
    virtual void DataSourceEvent(TDataSource* source, TDataEvent event, TField* field) = 0;
};

class TDataSource : public vcl::TComponent, public TDataSetObserver {
    VCL_COMPONENT(TDataSource, vcl::TComponent)
public:
    using TDataChangeEvent = std::function<void(vcl::TObject* Sender, TField* Field)>;

    explicit TDataSource(vcl::TComponent* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* dataSet);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    TDataSetState State() const { return m_dataSet ? m_dataSet->State() : dsInactive; }

    // Data changed or the cursor moved (Field given for a field change).
    TDataChangeEvent OnDataChange;
    vcl::TNotifyEvent OnStateChange;

    void AddLink(TDataLink* link);
    void RemoveLink(TDataLink* link);

    void DataSetEvent(TDataEvent event, TField* field) override;

protected:
    void Notification(vcl::TComponent* component, vcl::TOperation operation) override;

private:
    void tellLinks(TDataEvent event, TField* field);

    TDataSet* m_dataSet = nullptr;
    bool m_enabled = true;
    QList<TDataLink*> m_links;
};

} // namespace db
