object Form1: TForm1
  Left = 0
  Caption = 'Customers'
  object Query1: TQuery
    Active = True
    SQL.Strings = (
      'select name, city from customers c'
      'join orders o on o.cust = c.id where c.city = ''Bern''')
  end
  object Table1: TTable
    TableName = 'ITEMS'
  end
end
